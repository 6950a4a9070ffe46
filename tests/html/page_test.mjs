// The listing's HTML page in headless Chromium: written by tamberlo-list for
// a small tree, it opens without the network, reads as a nested list without
// JavaScript, opens a folder, and its search finds a Cyrillic name typed in
// the other letter case and shows where it is.
//   node page_test.mjs TAMBERLO_LIST CHROMIUM
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from './browser.mjs';

const [lister, chromiumPath] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tamberlo-page-'));
const files = ['Музыка/Ёлка.mp3', 'Музыка/Live/концерт.flac', 'Video/clip <1>&.avi', 'readme.txt'];
for (const file of files) {
  const full = path.join(work, 'Disc', file);
  fs.mkdirSync(path.dirname(full), { recursive: true });
  fs.writeFileSync(full, 'x'.repeat(file.length));
}
const page_path = path.join(work, 'page.html');
fs.writeFileSync(page_path, execFileSync(lister, ['--format', 'html', '-L', '3', path.join(work, 'Disc')]));
const url = 'file://' + page_path;

const { context, close } = await launchChromium(chromiumPath);
try {
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));

  // Without JavaScript: every name is in the nested list, the search box stays hidden.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setScriptExecutionDisabled', { value: true });
  await page.goto(url);
  assert.equal(await page.title(), 'Disc');
  const plain = await page.locator('ul.t').textContent();
  for (const name of ['Музыка', 'Ёлка.mp3', 'Live', 'концерт.flac', 'Video', 'clip <1>&.avi', 'readme.txt'])
    assert.ok(plain.includes(name), `${name} is missing from the list without JavaScript`);
  assert.equal(await page.locator('#q').isVisible(), false);
  await cdp.send('Emulation.setScriptExecutionDisabled', { value: false });

  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  // Folders are rows of the nested list; a folder's files are lines of text.
  assert.deepEqual(await page.evaluate(() => document.querySelectorAll('ul.t li.d, ul.t li.l').length), 4);
  const bytes = files.reduce((sum, file) => sum + file.length, 0);
  assert.match(await page.locator('footer').textContent(), new RegExp(`папок: 3 · файлов: 4 · байт: ${bytes}\\.`));

  // The tree opens a folder: its files show with their times and sizes.
  const songs = page.locator('ul.t pre', { hasText: 'Ёлка.mp3' });
  assert.equal(await songs.isVisible(), false);
  await page.locator('summary', { hasText: 'Музыка' }).click();
  assert.equal(await songs.isVisible(), true);
  assert.match(await songs.textContent(), new RegExp(`^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d ${files[0].length}\tЁлка\\.mp3\n$`));

  // Search: the other letter case finds it, in a list of hits of its own.
  const cases = [
    ['ёЛКА', ['Disc/Музыка/Ёлка.mp3']],
    ['КОНЦ', ['Disc/Музыка/Live/концерт.flac']],
    ['<1>&', ['Disc/Video/clip <1>&.avi']],
    ['.', ['Disc/Музыка/Live/концерт.flac', 'Disc/Музыка/Ёлка.mp3', 'Disc/Video/clip <1>&.avi',
           'Disc/readme.txt']],
    ['нет такого', []],
  ];
  for (const [typed, expected] of cases) {
    await page.fill('#q', '');
    await page.locator('#q').pressSequentially(typed);
    // Hits come in the walk's order, which is the file system's.
    const hits = (await page.locator('#r li a').allTextContents()).sort();
    if (expected.length) assert.match(await page.locator('#r li i').first().textContent(), /^\d{4}-\d\d-\d\d \d\d:\d\d \d+$/);
    assert.deepEqual(hits, [...expected].sort(), `search for ${typed}`);
    assert.equal(await page.locator('#n').textContent(), 'Найдено: ' + expected.length);
  }

  // A hit shows its entry in the tree, its folders opened: a file's name
  // marked in its line, a folder's row marked.
  const marked = () => page.evaluate(() => {
    const hit = CSS.highlights.get('hit');
    const row = document.querySelector('ul.t .hit');
    return { text: hit ? [...hit][0].toString() : row && (row.querySelector('summary') || row).firstChild.textContent,
             file: Boolean(hit) };
  });
  const concert = page.locator('ul.t pre', { hasText: 'концерт.flac' });
  assert.equal(await concert.isVisible(), false);
  for (const [typed, text, file] of [['концерт', 'концерт.flac', true], ['live', 'Live\n', false]]) {
    await page.fill('#q', typed);
    await page.locator('#r li a').first().click();
    assert.deepEqual(await marked(), { text, file }, `the hit of ${typed}`);
  }
  assert.equal(await concert.isVisible(), true);
  assert.equal(await page.locator('summary', { hasText: 'Live' }).isVisible(), true);

  assert.deepEqual(errors, []);
  assert.deepEqual(requests.filter((r) => r !== url), [], 'the page asked for something else');
  console.log('page test passed');
} finally {
  await close();
  fs.rmSync(work, { recursive: true, force: true });
}
