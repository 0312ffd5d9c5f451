// The page: loads the folder's outline a page at a time, showing its tree
// and its pictures as they come, and one item at a time, and sends the few
// requests that change anything.
import { forgetBytes, forgetItemBytes, getJson, post, sourceQuery } from './api.js';
import { greyPalette, paletteFromHex, pictureBytes } from './drawing.js';
import { Grid } from './grid.js';
import { inScope, modelOf, scopesOf } from './model.js';
import { FolderWatch, progressText, showPackReport, withProgress } from './loop.js';
import { fallbackCandidates, ItemView } from './picture.js';
import { Tree } from './tree.js';

const byId = (id) => document.getElementById(id);
const choices = new Map();
let outline = null;
let model = { entries: [], pictures: [], changes: [] };
let found = { palettes: [], nearest: {} };

function say(text, isError) {
  const message = byId('message');
  message.textContent = text;
  message.classList.toggle('error', Boolean(isError));
}

function status(text) {
  byId('status').textContent = text;
}

// Grey, the item's own (as unpacked), each palette found in the game, and
// each palette file the user picked.
const palettes = {
  shared: [{ id: 'grey', label: 'grey', bytes: greyPalette() }],
  list(item) {
    const own = item && item.picture && item.picture.palette ? [{ id: 'own', label: 'as unpacked' }] : [];
    return [...own, ...this.shared];
  },
  bytesOf(id, item) {
    if (id === 'own' && item && item.picture && item.picture.palette) return paletteFromHex(item.picture.palette);
    const found = this.shared.find((palette) => palette.id === id);
    return found ? found.bytes : this.shared[0].bytes;
  },
  // Before any choice: the picture's own (as unpacked), else the palette
  // found nearest to its file (as unpack would give it), else grey.
  defaultId(item) {
    if (item && item.picture && item.picture.palette) return 'own';
    if (item && item.swatch) return 'found:' + item.swatch;
    const nearest = item && item.foundPalette ? 'found:' + item.foundPalette : '';
    return this.shared.some((palette) => palette.id === nearest) ? nearest : 'grey';
  },
  // What a card says its palette is: a found one by its WHERE.
  nameOf(id, item) {
    if (id === 'own') return (item && item.picture && item.picture.paletteSource) || 'as unpacked';
    if (id.startsWith('found:')) return id.slice('found:'.length);
    const known = this.shared.find((palette) => palette.id === id);
    return known ? known.label : 'grey';
  },
  add(id, label, bytes) {
    this.shared = this.shared.filter((palette) => palette.id !== id);
    this.shared.push({ id, label, bytes });
  },
};

function look(item) {
  const choice = choices.get(item.key);
  const id = choice ? choice.paletteId : palettes.defaultId(item);
  const width = choice ? choice.width : (item.picture ? item.picture.width : 320);
  return { width, palette: palettes.bytesOf(id, item), paletteName: palettes.nameOf(id, item) };
}

async function candidatesOf(item, bytes) {
  try {
    const scored = await getJson('/api/candidates?' + sourceQuery(item.source));
    if (scored.candidates && scored.candidates.length) return scored.candidates;
  } catch (ignored) { /* the server scores no widths for this one */ }
  return fallbackCandidates(pictureBytes(item, bytes));
}

// The cards wait for the palettes found, searched beside the outline's first page.
let palettesFound = null;
const palettesKnown = new Promise((resolve) => { palettesFound = resolve; });
const grid = new Grid(byId('grid'), look, (item) => openItem(item), palettesKnown);
const tree = new Tree(byId('tree'), (item) => openItem(item),
  (entry, error) => say(entry.path + ': ' + error.message, true));
grid.learned = () => tree.changed();
// A palette chosen for a folder or archive: every picture under it takes
// it, each keeping its own width.
function choosePaletteFor(prefix, id) {
  for (const item of model.pictures) {
    if (!inScope(item, prefix)) continue;
    const choice = choices.get(item.key) || { width: look(item).width, paletteId: id };
    // A picture's own palette means nothing for another picture.
    choice.paletteId = id === 'own' ? palettes.defaultId(item) : id;
    choices.set(item.key, choice);
    grid.redraw(item.key);
  }
}

const view = new ItemView({ choices, palettes, changed: (item) => grid.redraw(item.key), candidatesOf,
  scopesOf: (item) => scopesOf(item, outline ? outline.name : ''), choseForScope: choosePaletteFor });

function showTab(which) {
  byId('grid').hidden = which !== 'grid';
  byId('item').hidden = which !== 'item';
  byId('show-grid').classList.toggle('active', which === 'grid');
  byId('show-item').classList.toggle('active', which === 'item');
}

async function openItem(item) {
  showTab('item');
  say('');
  tree.select(item.key);
  try {
    await view.open(item);
    tree.changed();
  } catch (error) {
    say(item.title + ': ' + error.message, true);
  }
}

// What the server is told of a palette: grey, the picture's own, a found
// one by its WHERE (as `--palette found:WHERE` names it, which a new search
// never shifts), or a picked one by the number it was given; never a path.
function paletteRequest(id) {
  if (id.startsWith('found:')) return { kind: 'found', where: id.slice('found:'.length) };
  const [kind, index] = id.split(':');
  return index === undefined ? { kind } : { kind, index: Number(index) };
}

async function loadPalettesFound() {
  found = await getJson('/api/palettes');
  for (const palette of found.palettes) {
    palettes.add('found:' + palette.where, 'found: ' + palette.where, paletteFromHex(palette.palette));
  }
}

// A path field of a request, and its bytes beside it when it has them.
function pathFields(name, source) {
  return source.pathBytes ? { [name]: source.path, [name + 'Bytes']: source.pathBytes } : { [name]: source.path };
}

// One change of what the page shows at a time: a reading of the folder
// never runs into another.
let viewChanges = Promise.resolve();
function serial(work) {
  const run = viewChanges.then(work);
  viewChanges = run.catch(() => {});
  return run;
}

// A file's members, asked for when its node opens.
function readMembers(file) {
  return getJson('/api/members?' + sourceQuery(fileSourceOf(file)));
}

function fileSourceOf(file) {
  return file.pathBytes ? { path: file.path, pathBytes: file.pathBytes } : { path: file.path };
}

function showFolder(first) {
  document.title = 'uakm view: ' + first.name;
  byId('folder-name').textContent = first.name;
  byId('folder-kind').textContent = first.kind === 'unpacked' ? 'unpacked folder' : 'game folder';
  byId('unpack-beside').hidden = first.kind !== 'game';
  byId('pack').hidden = first.kind !== 'unpacked';
}

function showPackSummary() {
  byId('pack-summary').textContent = outline.kind === 'unpacked'
    ? (model.changes.length ? 'pack would change: ' + model.changes.join(', ') : 'nothing edited since unpack') : '';
}

// Each page is drawn as it comes.
async function readOutline() {
  status('reading the folder\u2026');
  await watch.rebase();
  forgetBytes();
  let page = await getJson('/api/outline');
  await palettesKnown;
  outline = page;
  model = { entries: [], pictures: [], changes: [] };
  showFolder(page);
  tree.clear();
  grid.clear();
  for (;;) {
    const part = modelOf(page, found, readMembers);
    model.entries.push(...part.entries);
    model.pictures.push(...part.pictures);
    model.changes.push(...part.changes);
    tree.add(part.entries);
    grid.add(part.pictures);
    if (page.next === null || page.next === undefined) break;
    status('reading the folder\u2026 ' + model.entries.length + ' files');
    page = await getJson('/api/outline?from=' + page.next);
  }
  grid.done();
  showPackSummary();
  status(model.entries.length + ' files, ' + model.pictures.length + ' pictures');
  return model;
}

function loadOutline() {
  return serial(readOutline);
}

// Whether a picture must be drawn again: a file of it changed on disk, or
// what the folder knows of it did.
function isStale(item, before, changed) {
  const paths = [item.source.path, item.keep && item.keep.path];
  return paths.some((path) => path && changed.has(path)) || !before ||
    JSON.stringify(before.picture) !== JSON.stringify(item.picture) || before.fileState !== item.fileState;
}

// After files changed outside the page (`changed`, their paths): the
// outline read again, and only the cards of what changed drawn again.
async function showChanges(changed) {
  // A game folder's outline comes in pages: read again whole.
  if (outline.kind !== 'unpacked') return readOutline();
  const was = new Map(model.pictures.map((item) => [item.key, item]));
  outline = await getJson('/api/outline');
  model = modelOf(outline, found, readMembers);
  showFolder(outline);
  showPackSummary();
  tree.clear();
  tree.add(model.entries);
  if (!grid.shows(model.pictures)) {
    forgetBytes();
    grid.show(model.pictures);
    return;
  }
  const stale = new Set(model.pictures.filter((item) => isStale(item, was.get(item.key), changed))
    .map((item) => item.key));
  for (const key of stale) forgetItemBytes(key);
  grid.update(model.pictures, stale);
  const open = view.item && model.pictures.find((item) => item.key === view.item.key);
  if (open && stale.has(open.key) && !byId('item').hidden) await view.open(open);
}

const watch = new FolderWatch(showChanges, serial);

// Keep with a folder chosen for the palette: every picture under it in
// that palette, through one change of the manifest; widths stay as kept.
async function keepForScope(item, prefix) {
  const choice = choices.get(item.key);
  const under = model.pictures.filter((picture) => picture.keep && inScope(picture, prefix));
  say('keeping the palette for ' + under.length + ' pictures\u2026');
  try {
    const kept = await post('/api/keep-palette', {
      pictures: under.map((picture) => pathFields('picture', picture.keep)), palette: paletteRequest(choice.paletteId),
    });
    for (const picture of under) choices.delete(picture.key);
    const model = await loadOutline();
    const again = model.pictures.find((picture) => picture.key === item.key);
    if (again) await openItem(again);
    say([kept.message, ...kept.refusals].join('; '), kept.refusals.length > 0);
  } catch (error) {
    say(error.message, true);
  }
}

async function keep() {
  const item = view.item;
  const choice = choices.get(item.key);
  if (view.scope() !== null) return keepForScope(item, view.scope());
  say('keeping\u2026');
  try {
    const kept = await post('/api/keep', {
      ...pathFields('picture', item.keep), width: choice.width, palette: paletteRequest(choice.paletteId),
    });
    choices.delete(item.key);
    const model = await loadOutline();
    const again = model.pictures.find((picture) => picture.key === item.key);
    if (again) await openItem(again);
    say(kept.message || 'kept');
  } catch (error) {
    say(error.message, true);
  }
}

async function unpackBeside() {
  const chosen = [];
  for (const item of model.pictures) {
    const choice = choices.get(item.key);
    if (!choice) continue;
    chosen.push({ ...pathFields('path', item.source), width: choice.width, palette: paletteRequest(choice.paletteId) });
  }
  status('unpacking beside the folder\u2026');
  try {
    const done = await withProgress(post('/api/unpack', { choices: chosen }),
      (progress) => status(progressText(progress)));
    choices.clear();
    await loadPalettesFound();
    await loadOutline();
    status([done.message, ...done.refusals].join('; '));
  } catch (error) {
    status('not unpacked: ' + error.message);
  }
}

// Pack: the game written into a new folder beside this one, never over
// one; what changed, or each refusal with its way on, shown below.
async function pack(nearest) {
  const button = byId('pack');
  button.disabled = true;
  status(nearest ? 'packing with the nearest colours\u2026' : 'packing\u2026');
  let answer;
  try {
    answer = await withProgress(post('/api/pack', { nearest }), (progress) => status(progressText(progress)));
  } catch (error) {
    answer = error.body || { error: error.message };
  } finally {
    button.disabled = false;
  }
  status(answer.message || 'not packed: ' + answer.error);
  showPackReport(byId('pack-report'), answer, () => pack(true));
}

async function loadPaletteFile(file) {
  try {
    const loaded = await post('/api/palette-file?name=' + encodeURIComponent(file.name), file);
    const id = 'picked:' + loaded.index;
    palettes.add(id, file.name, paletteFromHex(loaded.palette));
    view.fillPalettes();
    view.setPalette(id);
    say('palette ' + file.name + ' loaded');
  } catch (error) {
    say(file.name + ': ' + error.message, true);
  }
}

function onKey(event) {
  if (byId('item').hidden || !view.item || byId('mode').value !== 'picture') return;
  // Fields and lists keep their own keys: a number field steps itself.
  if (event.target instanceof HTMLSelectElement || event.target instanceof HTMLInputElement) return;
  const steps = { ArrowLeft: () => view.setWidth(view.choice().width - 1),
    ArrowRight: () => view.setWidth(view.choice().width + 1),
    ArrowUp: () => view.stepCandidate(1), ArrowDown: () => view.stepCandidate(-1),
    '+': () => view.zoomBy(1), '-': () => view.zoomBy(-1) };
  const step = steps[event.key];
  if (!step) return;
  event.preventDefault();
  step();
}

byId('show-grid').addEventListener('click', () => showTab('grid'));
byId('show-item').addEventListener('click', () => showTab('item'));
byId('keep').addEventListener('click', keep);
byId('unpack-beside').addEventListener('click', unpackBeside);
byId('pack').addEventListener('click', () => pack(false));
byId('palette-file').addEventListener('change', (event) => {
  if (event.target.files.length) loadPaletteFile(event.target.files[0]);
});
byId('controls').addEventListener('submit', (event) => event.preventDefault());
document.addEventListener('keydown', onKey);
byId('quit').addEventListener('click', async () => {
  await post('/api/quit').catch(() => {});
  document.body.replaceChildren('The viewer has ended; you can close this tab.');
});

loadPalettesFound()
  .catch((error) => say('no palettes found: ' + error.message, true))
  .finally(() => palettesFound());
loadOutline()
  .then(() => {
    document.body.dataset.ready = 'true';
    watch.start();
  })
  .catch((error) => status('cannot show the folder: ' + error.message));
