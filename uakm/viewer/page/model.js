// What the page shows of the outline the server gives: the entries of the
// tree, each opening an item, and the pictures of the grid. An item is
// bytes (a file, or a member of one) and, for a picture, its size and
// palette as the folder knows them.

function memberLabel(member) {
  return member.name ? member.name : '#' + (member.index + 1);
}

// A file as the server names it: its path, and its bytes in hex when the
// path is not UTF-8 (the text then only shows it).
function fileSource(path, pathBytes) {
  return pathBytes ? { path, pathBytes } : { path };
}

// A found palette, opened as its 256 colours.
function swatchItem(palette) {
  return { key: 'palette:' + palette.where, title: 'palette ' + palette.where, swatch: palette.where, picture: null };
}

// The found palettes of a file: the file itself when it is one, else a line
// for each beside its members.
function addPalettes(entry, palettes) {
  for (const palette of palettes) {
    if (palette.member === undefined && palette.offset === undefined && !entry.children.length) {
      entry.note = 'palette';
      entry.item = swatchItem(palette);
      continue;
    }
    if (!entry.children.length) {
      entry.children.push({ label: '(the whole file)', note: entry.note, item: entry.item });
    }
    const inside = (palette.member !== undefined ? ':' + palette.member : '') +
      (palette.offset !== undefined ? '@' + palette.offset : '');
    entry.children.push({ label: 'palette ' + inside, note: 'palette', item: swatchItem(palette) });
  }
}

function palettesByPath(found) {
  const byPath = new Map();
  for (const palette of found.palettes || []) {
    if (palette.path === undefined) continue;
    if (!byPath.has(palette.path)) byPath.set(palette.path, []);
    byPath.get(palette.path).push(palette);
  }
  return byPath;
}

function wholeFileItem(file) {
  return { key: file.path, title: file.path, source: fileSource(file.path, file.pathBytes), picture: null };
}

// What an archive's node shows once its members are read: the whole file,
// then each member, then the palettes found inside it.
function archiveChildren(entry, file, members, foundPalette) {
  entry.note = file.format + ', ' + members.members.length + ' members';
  if (members.problems && members.problems.length) entry.damaged = members.problems.length + ' problem(s)';
  const children = [{ label: '(the whole file)', note: file.size + ' bytes', item: wholeFileItem(file) }];
  for (const member of members.members) {
    const item = { key: file.path + '#' + member.index, title: file.path + ' \u203a ' + memberLabel(member),
      source: { ...fileSource(file.path, file.pathBytes), member: member.index }, picture: member.picture || null,
      foundPalette, place: file.path, archive: true };
    children.push({ label: memberLabel(member), note: member.size + ' bytes' + (member.compressed ? ', compressed' : ''),
      damaged: member.damaged ? 'damaged' : '', item });
  }
  return children;
}

// A file of a game folder, as the outline tells it at a glance: what it is
// is known, its members are read when its node opens (`entry.load`), and a
// picture's size and bytes when its card comes into view (`item.learn`).
function gameEntry(file, found, palettesOf, readMembers) {
  const entry = { path: file.path, note: file.error || file.format || 'not recognised', children: [] };
  const foundPalette = (found.nearest || {})[file.path];
  if (file.format === 'entry' || file.format === 'ap') {
    const palettes = palettesOf.get(file.path) || [];
    entry.load = async () => {
      const members = await readMembers(file);
      entry.children = archiveChildren(entry, file, members, foundPalette);
      addPalettes(entry, palettes);
    };
    return { entry, picture: null };
  }
  if (file.format !== 'dbe' && file.format !== 'stream') {
    entry.item = wholeFileItem(file);
    if (palettesOf.has(file.path)) addPalettes(entry, palettesOf.get(file.path));
    return { entry, picture: null };
  }
  entry.item = { key: file.path + '#0', title: file.path, source: { ...fileSource(file.path, file.pathBytes), member: 0 },
    picture: null, foundPalette, place: file.path, archive: false };
  entry.item.learn = (bytes, picture) => {
    entry.note = file.format + ', ' + bytes.length + ' bytes';
    if (picture && picture.damaged) entry.damaged = 'damaged';
  };
  if (palettesOf.has(file.path)) addPalettes(entry, palettesOf.get(file.path));
  return { entry, picture: file.format === 'dbe' ? entry.item : null };
}

// A page of a game folder's outline. `found` is what the server found of
// palettes: each picture is drawn at first in the one it names nearest to
// its file. `readMembers(file)` asks for a file's members.
function gameEntries(outline, found, readMembers) {
  const entries = [];
  const pictures = [];
  const palettesOf = palettesByPath(found);
  for (const file of outline.files) {
    const { entry, picture } = gameEntry(file, found, palettesOf, readMembers);
    entries.push(entry);
    if (picture) pictures.push(picture);
  }
  return { entries, pictures, changes: [] };
}

function unpackedEntries(outline) {
  const byFile = new Map();
  const pictures = [];
  const changes = [];
  for (const input of outline.inputs) {
    let changed = false;
    for (const member of input.members) {
      if (member.state !== 'unchanged') changed = true;
      byFile.set(member.file, { state: member.state, input: input.path });
      if (member.palette) {
        // The palette's GIMP twin, edited in a palette editor like any file.
        byFile.set(member.palette.file, { state: member.palette.state, input: input.path, twin: true });
        if (member.palette.state === 'edited') changed = true;
      }
      if (!member.picture) continue;
      if (member.picture.state === 'edited') changed = true;
      const item = { key: member.file, title: input.path + ' (' + member.file + ')',
        source: fileSource(member.file, member.fileBytes), picture: member.picture, fileState: member.state,
        keep: fileSource(member.picture.file, member.picture.fileBytes), place: input.path, archive: false };
      byFile.set(member.picture.file, { state: member.picture.state, input: input.path, item });
      byFile.get(member.file).item = item;
      pictures.push(item);
    }
    if (changed) changes.push(input.path);
  }
  const entries = outline.files.map((file) => {
    const known = byFile.get(file.path);
    const entry = { path: file.path, note: file.size + ' bytes' + (known && known.twin ? ', GIMP palette' : ''), children: [],
      item: (known && known.item) ||
        { key: file.path, title: file.path, source: fileSource(file.path, file.pathBytes), picture: null } };
    if (known && known.state !== 'unchanged') entry.edited = known.state;
    return entry;
  });
  return { entries, pictures, changes };
}

// The folders (and the archive) a picture lies in, nearest first, each a
// scope a palette can be chosen for: {label, prefix}; "" is the whole folder.
export function scopesOf(item, folderName) {
  if (!item || item.place === undefined) return [];
  const scopes = item.archive ? [{ label: 'all in ' + item.place, prefix: item.place }] : [];
  let path = item.place;
  for (let cut = path.lastIndexOf('/'); cut > 0; cut = path.lastIndexOf('/')) {
    path = path.slice(0, cut);
    scopes.push({ label: 'all in ' + path + '/', prefix: path });
  }
  scopes.push({ label: 'all in ' + folderName, prefix: '' });
  return scopes;
}

// Whether a picture lies in a scope's folder or archive.
export function inScope(item, prefix) {
  return item.place !== undefined &&
    (prefix === '' || item.place === prefix || item.place.startsWith(prefix + '/'));
}

// The entries and pictures of a page of the outline (an unpacked folder's
// comes whole).
export function modelOf(outline, found, readMembers) {
  return outline.kind === 'unpacked' ? unpackedEntries(outline) : gameEntries(outline, found || {}, readMembers);
}
