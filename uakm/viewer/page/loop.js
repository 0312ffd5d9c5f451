// The loop of an unpacked folder: a file edited outside the page shows up
// in it, and Pack writes the game beside the folder. The server's change
// stamp of the folder is asked for every so often; it is cheap (sizes and
// times, no bytes), and only when it moves is anything else fetched.
import { getJson } from './api.js';

const kStampEvery = 700;  // ms: an edit shows within about two seconds
const kProgressEvery = 250;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Each file's stamp by its path, as the server gives them.
async function fileStamps() {
  const answer = await getJson('/api/stamp?files=1');
  return { stamp: answer.stamp, files: new Map(answer.files.map((file) => [file.path, file.stamp])) };
}

// The paths whose stamps differ between two sets, gone and new ones too.
function changedPaths(before, after) {
  const changed = new Set();
  for (const [path, stamp] of after) if (before.get(path) !== stamp) changed.add(path);
  for (const path of before.keys()) if (!after.has(path)) changed.add(path);
  return changed;
}

export class FolderWatch {
  // `refresh(changed)` shows the folder again, knowing the paths changed;
  // `serial(work)` runs work after any other change of the page's view.
  constructor(refresh, serial) {
    this.refresh = refresh;
    this.serial = serial;
    this.known = null;
  }

  // What the folder is now, before the page reads it whole: an edit made
  // while it reads is then seen as a change.
  async rebase() {
    this.known = await fileStamps();
  }

  async start() {
    for (;;) {
      await sleep(kStampEvery);
      try {
        await this.check();
      } catch (ignored) { /* the viewer may be ending; the next look tries again */ }
    }
  }

  async check() {
    if (!this.known) return;
    const { stamp } = await getJson('/api/stamp');
    if (stamp === this.known.stamp) return;
    await this.serial(async () => {
      const now = await fileStamps();
      const changed = changedPaths(this.known.files, now.files);
      this.known = now;
      if (changed.size) await this.refresh(changed);
    });
  }
}

// `work` (a promise) awaited, with `show({what, filesDone, filesTotal})`
// told how far the server has got meanwhile.
export async function withProgress(work, show) {
  let over = false;
  (async () => {
    while (!over) {
      await sleep(kProgressEvery);
      try {
        const progress = await getJson('/api/progress');
        if (!over && progress.working) show(progress);
      } catch (ignored) { /* shown at the next look */ }
    }
  })();
  try {
    return await work;
  } finally {
    over = true;
  }
}

export function progressText(progress) {
  const what = { pack: 'packing', unpack: 'unpacking' }[progress.what] || progress.what;
  return what + '\u2026 ' + progress.filesDone + ' of ' + progress.filesTotal + ' files';
}

// What Pack answered, in `panel`: the inputs rebuilt from edits, how many
// came back as they were, and each refusal; with the way on for colours in
// no palette entry, `again()` packing with the nearest colours.
export function showPackReport(panel, answer, again) {
  const lines = [];
  const line = (text, kind) => {
    const item = document.createElement('li');
    item.className = kind;
    item.textContent = text;
    lines.push(item);
  };
  const inputs = answer.inputs || [];
  for (const input of inputs) {
    if (input.refusal || !input.edited.length) continue;
    line(input.path + ': rebuilt from ' + input.edited.join(', '), 'pack-changed');
  }
  const asTheyWere = inputs.filter((input) => !input.refusal && !input.edited.length).length;
  if (!answer.error && asTheyWere) line(asTheyWere + ' more as they were', 'pack-same');
  for (const refusal of answer.refusals || [answer.error]) line(refusal, 'pack-refusal');
  const heading = document.createElement('p');
  heading.textContent = answer.message || answer.error;
  heading.className = answer.error ? 'error' : '';
  const list = document.createElement('ul');
  list.append(...lines);
  panel.replaceChildren(heading, list);
  if (inputs.some((input) => input.nearest)) {
    const button = document.createElement('button');
    button.id = 'pack-nearest';
    button.textContent = 'Pack with nearest colours';
    button.title = 'Give each colour that is in no palette entry the nearest entry (as uakm pack --nearest)';
    button.addEventListener('click', again);
    panel.append(button);
  }
  panel.hidden = false;
}
