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

// `found` is what the server found of palettes: each picture is drawn at
// first in the one it names nearest to its file.
function gameEntries(outline, found) {
  const entries = [];
  const pictures = [];
  const nearest = found.nearest || {};
  const palettesOf = palettesByPath(found);
  for (const file of outline.files) {
    const entry = { path: file.path, note: file.format || 'not recognised', children: [] };
    const foundPalette = nearest[file.path];
    if (file.error) entry.note = file.error;
    if (file.problems && file.problems.length) entry.damaged = file.problems.length + ' problem(s)';
    if (!file.members) {
      entry.item = { key: file.path, title: file.path, source: fileSource(file.path, file.pathBytes), picture: null };
    } else if (file.members.length === 1 && file.format !== 'entry' && file.format !== 'ap') {
      const member = file.members[0];
      entry.item = { key: file.path + '#0', title: file.path, source: { ...fileSource(file.path, file.pathBytes), member: 0 },
        picture: member.picture || null, foundPalette, place: file.path, archive: false };
      entry.note += ', ' + member.size + ' bytes';
      if (member.damaged) entry.damaged = 'damaged';
      if (member.picture) pictures.push(entry.item);
    } else {
      entry.note += ', ' + file.members.length + ' members';
      entry.children.push({ label: '(the whole file)', note: file.size + ' bytes',
        item: { key: file.path, title: file.path, source: fileSource(file.path, file.pathBytes), picture: null } });
      for (const member of file.members) {
        const item = { key: file.path + '#' + member.index, title: file.path + ' \u203a ' + memberLabel(member),
          source: { ...fileSource(file.path, file.pathBytes), member: member.index }, picture: member.picture || null,
          foundPalette, place: file.path, archive: true };
        entry.children.push({ label: memberLabel(member), note: member.size + ' bytes' + (member.compressed ? ', compressed' : ''),
          damaged: member.damaged ? 'damaged' : '', item });
        if (member.picture) pictures.push(item);
      }
    }
    if (palettesOf.has(file.path)) addPalettes(entry, palettesOf.get(file.path));
    entries.push(entry);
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
        source: fileSource(member.file, member.fileBytes), picture: member.picture,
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

export function modelOf(outline, found) {
  return outline.kind === 'unpacked' ? unpackedEntries(outline) : gameEntries(outline, found || {});
}
