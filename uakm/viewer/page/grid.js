// Every picture at a glance, each read (its bytes, and its size guessed)
// and drawn only once it scrolls into view, so that a folder of thousands
// of pictures opens at once. Cards come as the outline's pages do.
import { getBytes, itemContent } from './api.js';
import { drawIndices, pictureBytes } from './drawing.js';

// A picture whose PNG alone was edited is what pack would take from it: its
// card shows that PNG as it is, not the RAW file's bytes.
function editedPicture(item) {
  return item.picture && item.picture.state === 'edited' && item.fileState === 'unchanged' && item.keep;
}

async function drawPng(canvas, bytes) {
  // As the file holds them: no colour profile nor gamma applied.
  const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
    { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  canvas.getContext('2d').drawImage(bitmap, 0, 0);
  bitmap.close();
}

// Times the page keeps for `make bench`.
window.uakmTimings = window.uakmTimings || {};

export class Grid {
  // `look(item)` gives {width, palette, paletteName} as chosen so far; `open(item)` shows it large;
  // `ready` is settled once the palettes a card may be drawn in are known:
  // no card is drawn before, so none changes its colours after.
  constructor(container, look, open, ready) {
    this.container = container;
    this.look = look;
    this.open = open;
    this.ready = ready;
    this.learned = () => {};
    this.cards = new Map();
    this.firstScreen = null;
    this.observer = new IntersectionObserver((entries) => this.seen(entries), { root: container, rootMargin: '100px' });
  }

  show(items) {
    this.clear();
    this.add(items);
    this.done();
  }

  clear() {
    this.container.replaceChildren();
    this.cards.clear();
  }

  // After the last page: a folder without pictures says so.
  done() {
    if (!this.cards.size) this.container.textContent = 'No pictures in this folder.';
  }

  add(items) {
    for (const item of items) {
      const card = document.createElement('div');
      card.className = 'card';
      card.dataset.key = item.key;
      const frame = document.createElement('div');
      frame.className = 'frame';
      const canvas = document.createElement('canvas');
      canvas.width = 1;
      canvas.height = 1;
      frame.append(canvas);
      const label = document.createElement('div');
      label.className = 'label';
      label.textContent = item.title;
      label.title = item.title;
      const paletteName = document.createElement('div');
      paletteName.className = 'palette-name';
      card.append(frame, label, paletteName);
      card.addEventListener('click', () => this.open(this.cards.get(item.key).item));
      this.container.append(card);
      this.cards.set(item.key, { item, card, canvas, paletteName });
      this.observer.observe(card);
    }
  }

  seen(entries) {
    const visible = entries.filter((entry) => entry.isIntersecting);
    const draws = visible.map((entry) => {
      this.observer.unobserve(entry.target);
      return this.draw(entry.target.dataset.key);
    });
    if (this.firstScreen === null && draws.length) {
      this.firstScreen = Promise.all(draws).then(() => {
        window.uakmTimings.gridFirstScreen = performance.now();
      });
    }
  }

  async draw(key) {
    const shown = this.cards.get(key);
    if (!shown) return;
    try {
      shown.card.dataset.state = (shown.item.picture && shown.item.picture.state) || '';
      if (editedPicture(shown.item)) return await this.drawEdited(shown);
      const [{ bytes }] = await Promise.all([itemContent(shown.item), this.ready]);
      this.learned(shown.item);
      const { width, palette, paletteName } = this.look(shown.item);
      drawIndices(shown.canvas, pictureBytes(shown.item, bytes), width, palette);
      shown.paletteName.textContent = paletteName;
      shown.paletteName.title = 'palette ' + paletteName;
      shown.card.dataset.palette = paletteName;
      shown.card.dataset.drawn = 'true';
      shown.card.dataset.width = String(width);
    } catch (error) {
      shown.card.dataset.drawn = 'failed';
      shown.card.title = error.message;
    }
  }

  async drawEdited(shown) {
    await drawPng(shown.canvas, await getBytes(shown.item.keep));
    shown.paletteName.textContent = 'as edited';
    shown.paletteName.title = 'the edited picture, as pack would take it';
    shown.card.dataset.palette = 'as edited';
    shown.card.dataset.drawn = 'true';
    shown.card.dataset.width = String(shown.canvas.width);
  }

  // The same pictures, as the folder now knows them: the cards of `stale`
  // keys are drawn again (once seen), the others keep what they show.
  update(items, stale) {
    for (const item of items) {
      const shown = this.cards.get(item.key);
      if (!shown) continue;
      shown.item = item;
      if (stale.has(item.key)) this.redraw(item.key);
    }
  }

  // Whether `items` are the pictures shown, in the same order.
  shows(items) {
    const keys = [...this.cards.keys()];
    return keys.length === items.length && items.every((item, index) => keys[index] === item.key);
  }

  // After a choice changed: only a card already drawn is drawn again.
  redraw(key) {
    const shown = this.cards.get(key);
    if (shown && shown.card.dataset.drawn) this.draw(key);
  }
}
