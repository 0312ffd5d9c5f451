// One file or member, large: as a picture with its width, palette and zoom
// redrawn at once as they change, as text, or as hex.
import { itemBytes } from './api.js';
import { dividingWidths, drawIndices, heightFor, pictureBytes } from './drawing.js';

const kTextShown = 256 * 1024;
const kHexShown = 64 * 1024;
const byId = (id) => document.getElementById(id);

function hexDump(bytes) {
  const lines = [];
  const shown = Math.min(bytes.length, kHexShown);
  for (let offset = 0; offset < shown; offset += 16) {
    const row = bytes.subarray(offset, Math.min(offset + 16, shown));
    const hex = Array.from(row, (b) => b.toString(16).padStart(2, '0')).join(' ');
    const text = Array.from(row, (b) => (b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : '.')).join('');
    lines.push(offset.toString(16).padStart(8, '0') + '  ' + hex.padEnd(48) + '  ' + text);
  }
  if (bytes.length > shown) lines.push('... ' + (bytes.length - shown) + ' more bytes');
  return lines.join('\n');
}

function latin1Text(bytes) {
  const shown = bytes.subarray(0, kTextShown);
  let text = new TextDecoder('latin1').decode(shown);
  if (bytes.length > shown.length) text += '\n... ' + (bytes.length - shown.length) + ' more bytes';
  return text;
}

// A palette is shown as its 256 colours, 16 to a row, index 0 top left.
function swatchIndices() {
  return Uint8Array.from({ length: 256 }, (unused, index) => index);
}

export class ItemView {
  // `choices` keeps each item's {width, paletteId}; `palettes` lists the
  // palettes to pick from; `changed(item)` is told of a new choice;
  // `scopesOf(item)` gives the folders and archive around it, and
  // `choseForScope(prefix, id)` is told of a palette chosen for one of them.
  constructor({ choices, palettes, changed, candidatesOf, scopesOf, choseForScope }) {
    this.choices = choices;
    this.scopesOf = scopesOf;
    this.choseForScope = choseForScope;
    this.palettes = palettes;
    this.changed = changed;
    this.candidatesOf = candidatesOf;
    this.item = null;
    this.bytes = null;
    this.candidates = [];
    for (let zoom = 1; zoom <= 8; ++zoom) byId('zoom').add(new Option(zoom + 'x', String(zoom)));
    byId('mode').addEventListener('change', () => this.render());
    byId('zoom').addEventListener('change', () => this.applyZoom());
    byId('width').addEventListener('input', () => this.setWidth(Number(byId('width').value)));
    byId('narrower').addEventListener('click', () => this.setWidth(this.choice().width - 1));
    byId('wider').addEventListener('click', () => this.setWidth(this.choice().width + 1));
    byId('palette').addEventListener('change', () => this.setPalette(byId('palette').value));
  }

  choice() {
    return this.choices.get(this.item.key);
  }

  async open(item, bytes) {
    this.item = item;
    this.bytes = bytes || (item.swatch ? swatchIndices() : await itemBytes(item));
    if (!this.choices.has(item.key)) {
      this.choices.set(item.key, {
        width: item.swatch ? 16 : (item.picture ? item.picture.width : Math.max(1, Math.min(320, this.bytes.length))),
        paletteId: this.palettes.defaultId(item),
      });
    }
    byId('item-title').textContent = item.title + ' \u2014 ' + (item.swatch ? '256 colours, index 0 top left' : this.bytes.length + ' bytes');
    byId('mode').value = item.picture || this.bytes.length === 0 ? 'picture' : byId('mode').value;
    byId('keep').hidden = !item.keep;
    if (item.swatch) byId('zoom').value = '8';
    this.candidates = item.swatch ? [] : await this.candidatesOf(item, this.bytes);
    this.fillPalettes();
    this.render();
  }

  fillPalettes() {
    const select = byId('palette');
    select.replaceChildren();
    for (const palette of this.palettes.list(this.item)) select.add(new Option(palette.label, palette.id));
    select.value = this.choice().paletteId;
    const scope = byId('palette-scope');
    const chosen = scope.value;
    scope.replaceChildren(new Option('this picture', 'one'));
    for (const { label, prefix } of this.scopesOf(this.item)) scope.add(new Option(label, 'in:' + prefix));
    scope.value = [...scope.options].some((option) => option.value === chosen) ? chosen : 'one';
  }

  // The folder or archive a palette chosen now applies to; none for this
  // picture alone.
  scope() {
    const value = byId('palette-scope').value;
    return value.startsWith('in:') ? value.slice('in:'.length) : null;
  }

  setWidth(width) {
    if (!Number.isInteger(width) || width < 1 || !this.item) return;
    this.choice().width = Math.min(width, 65536);
    this.renderPicture();
    this.changed(this.item);
  }

  setPalette(id) {
    this.choice().paletteId = id;
    byId('palette').value = id;
    this.renderPicture();
    this.changed(this.item);
    const scope = this.scope();
    if (scope !== null) this.choseForScope(scope, id);
  }

  // Up: the next candidate wider than now; down: the next narrower.
  stepCandidate(direction) {
    const width = this.choice().width;
    const ordered = [...this.candidates].map((c) => c.width).sort((a, b) => a - b);
    const next = direction > 0 ? ordered.find((w) => w > width) : ordered.reverse().find((w) => w < width);
    if (next) this.setWidth(next);
  }

  render() {
    const mode = byId('mode').value;
    byId('picture-controls').hidden = mode !== 'picture';
    byId('picture').hidden = mode !== 'picture';
    byId('text-view').hidden = mode === 'picture';
    if (mode === 'text') byId('text-view').textContent = latin1Text(this.bytes);
    if (mode === 'hex') byId('text-view').textContent = hexDump(this.bytes);
    if (mode === 'picture') this.renderPicture();
  }

  renderPicture() {
    const { width, paletteId } = this.choice();
    byId('width').value = String(width);
    const started = performance.now();
    drawIndices(byId('picture'), pictureBytes(this.item, this.bytes), width, this.palettes.bytesOf(paletteId, this.item));
    window.uakmTimings.lastRedraw = performance.now() - started;
    byId('picture').dataset.width = String(width);
    byId('picture').dataset.palette = paletteId;
    this.applyZoom();
    this.showCandidates();
  }

  applyZoom() {
    const zoom = Number(byId('zoom').value) || 1;
    const canvas = byId('picture');
    canvas.style.width = canvas.width * zoom + 'px';
    canvas.style.height = heightFor(pictureBytes(this.item, this.bytes).length, canvas.width) * zoom + 'px';
  }

  showCandidates() {
    const box = byId('candidates');
    box.replaceChildren();
    for (const candidate of this.candidates.slice(0, 8)) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = String(candidate.width);
      if (candidate.score !== undefined) button.title = 'score ' + candidate.score;
      if (candidate.width === this.choice().width) button.className = 'current';
      button.addEventListener('click', () => this.setWidth(candidate.width));
      box.append(button);
    }
  }

  zoomBy(step) {
    const zoom = Math.min(8, Math.max(1, (Number(byId('zoom').value) || 1) + step));
    byId('zoom').value = String(zoom);
    this.applyZoom();
  }
}

// Widths to try when the server scores none.
export function fallbackCandidates(bytes) {
  return dividingWidths(bytes.length).map((width) => ({ width }));
}
