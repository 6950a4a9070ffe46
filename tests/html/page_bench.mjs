// Figures of a big listing page in headless Chromium (bench/export_bench.sh):
// time to open it, time until its search is ready, each keystroke's time
// until its results are painted, and the browser's memory.
//   node page_bench.mjs PAGE CHROMIUM
import fs from 'node:fs';
import { launchChromium } from './browser.mjs';

const [pagePath, chromiumPath] = process.argv.slice(2);

// Proportional set size of every process of this browser (its profile is
// on each command line) and of its largest renderer, the page's, in MiB.
function browserMemoryMiB(profile) {
  let all = 0;
  let renderer = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes(profile)) continue;
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kib = Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
      all += kib;
      if (cmdline.includes('--type=renderer')) renderer = Math.max(renderer, kib);
    } catch {
      // the process has gone
    }
  }
  return { all: Math.round(all / 1024), page: Math.round(renderer / 1024) };
}

// CPU time used so far by the browser's renderers, in ms: on a busy machine
// wall time says more about the others than about the page.
function rendererCpuMs(profile) {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes(profile) || !cmdline.includes('--type=renderer')) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch {
      // the process has gone
    }
  }
  return ticks * 10;  // at the usual 100 ticks a second
}

const { context, close, profile } = await launchChromium(chromiumPath);
try {
  const page = await context.newPage();
  const blank = browserMemoryMiB(profile);
  const cpuBefore = rendererCpuMs(profile);
  const start = Date.now();
  await page.goto('file://' + pagePath, { waitUntil: 'load', timeout: 300000 });
  const opened = Date.now() - start;
  const openedCpu = rendererCpuMs(profile) - cpuBefore;
  await page.waitForSelector('body[data-ready]', { state: 'attached', timeout: 300000 });
  const ready = Date.now() - start;
  const readyCpu = rendererCpuMs(profile) - cpuBefore;
  // Folders are rows; files are the lines of their folders' blocks.
  const entries = await page.evaluate(() => document.querySelectorAll('ul.t li.d, ul.t li.l').length +
    [...document.querySelectorAll('ul.t pre')].reduce((n, pre) => n + pre.textContent.split('\n').length - 1, 0));
  console.log(`entries in the page: ${entries}`);
  console.log(`open (load event): ${opened} ms (renderer CPU ${openedCpu} ms); ` +
              `search ready: ${ready} ms (renderer CPU ${readyCpu} ms)`);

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
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const memory = browserMemoryMiB(profile);
  const heap = await page.evaluate(() => Math.round(performance.memory.usedJSHeapSize / 1048576));
  console.log(`memory (PSS) after a collection: the page's renderer ${memory.page} MiB ` +
              `(its JavaScript heap ${heap} MiB); the whole browser ${memory.all} MiB, ` +
              `of which ${blank.all} MiB before the page was opened`);
} finally {
  await close();
}
