// Every picture at a glance, each read (its bytes, and its size guessed)
// and drawn only once it scrolls into view, so that a folder of thousands
// of pictures opens at once. Cards come as the outline's pages do.
import { itemContent } from './api.js';
import { drawIndices } from './drawing.js';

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
      card.addEventListener('click', () => this.open(item));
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
      const [{ bytes }] = await Promise.all([itemContent(shown.item), this.ready]);
      this.learned(shown.item);
      const { width, palette, paletteName } = this.look(shown.item);
      drawIndices(shown.canvas, bytes, width, palette);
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

  // After a choice changed: only a card already drawn is drawn again.
  redraw(key) {
    const shown = this.cards.get(key);
    if (shown && shown.card.dataset.drawn) this.draw(key);
  }
}
