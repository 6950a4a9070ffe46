// Figures of a big listing page in headless Chromium (bench/export_bench.sh):
// time to open it, time until its search is ready, each keystroke's time
// until its results are painted, and the browser's memory.
//   node page_bench.mjs PAGE CHROMIUM
import fs from 'node:fs';
import { launchChromium } from './browser.mjs';

const [pagePath, chromiumPath] = process.argv.slice(2);

// Proportional set size of every process of this browser (its profile is
// on each command line), in MiB.
function browserMemoryMiB(profileHint) {
  let kib = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes(profileHint)) continue;
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      kib += Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
    } catch {
      // the process has gone
    }
  }
  return Math.round(kib / 1024);
}

const { context, close, profile } = await launchChromium(chromiumPath);
try {
  const page = await context.newPage();
  const start = Date.now();
  await page.goto('file://' + pagePath, { waitUntil: 'load', timeout: 300000 });
  const opened = Date.now() - start;
  await page.waitForSelector('body[data-ready]', { state: 'attached', timeout: 300000 });
  const ready = Date.now() - start;
  const entries = await page.evaluate(() => document.querySelectorAll('ul.t li').length);
  console.log(`entries in the page: ${entries}`);
  console.log(`open (load event): ${opened} ms; search ready: ${ready} ms`);

  // Typed one letter at a time, as a user does: from the keystroke's input
  // event to the first frame painted after its results.
  const keystroke = (text) => page.evaluate((text) => new Promise((resolve) => {
    const box = document.getElementById('q');
    const t0 = performance.now();
    box.value = text;
    box.dispatchEvent(new Event('input'));
    requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
  }), text);
  const times = [];
  for (const word of ['трек 1', 'ПЕСНЯ', 'zzz', '0']) {
    let typed = '';
    for (const letter of word) {
      typed += letter;
      const ms = await keystroke(typed);
      const found = await page.locator('#n').textContent();
      times.push(ms);
      console.log(`keystroke "${typed}": ${ms.toFixed(1)} ms (${found})`);
    }
    await keystroke('');
  }
  times.sort((a, b) => a - b);
  console.log(`keystrokes: median ${times[times.length >> 1].toFixed(1)} ms, ` +
              `slowest ${times[times.length - 1].toFixed(1)} ms`);
  console.log(`browser memory (PSS, all processes): ${browserMemoryMiB(profile)} MiB`);
} finally {
  await close();
}
