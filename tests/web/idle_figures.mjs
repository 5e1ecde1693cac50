// Figures, not a test: what the idle board costs over all of chromium's
// processes, for one or more built pages side by side in one browser (a
// page before and after a change, say), against a page with a blank canvas
// alone. Each page is the only one of the browser while it is measured, and
// the pages take turns over a few rounds so that the machine's other load
// falls on all of them alike.
//
// Usage: node idle_figures.mjs <built page directory>... [--rounds N] [--seconds S]
import { chromium } from 'playwright-core';
import { chromiumTicks, ticksPerSecond } from './chromium_ticks.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const [, value] = args.splice(i, 2);
  return Number(value);
};
const rounds = option('--rounds', 3);
const seconds = option('--seconds', 10);
const dirs = args;
if (dirs.length === 0) {
  console.error('usage: node idle_figures.mjs <built page directory>... [--rounds N] [--seconds S]');
  process.exit(2);
}

const servers = await Promise.all(dirs.map((dir) => serve(dir)));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
const share = async (page) => {
  await page.waitForTimeout(3000);  // the audio rests after the last clip; a blank page settles
  const c0 = chromiumTicks().all; const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  return (chromiumTicks().all - c0) / ticksPerSecond / ((Date.now() - t0) / 1000);
};
const boardOf = async (server) => {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/?start=13:59:59.983`);
  await page.waitForFunction(() => Zw.firstFrame() !== null, null, { timeout: 20000 });
  await page.keyboard.press('Space');
  await page.waitForTimeout(5000);  // the greeting ends
  return page;
};
const blankPage = async () => {
  const page = await context.newPage();
  await page.setContent('<!doctype html><canvas width="640" height="480" style="width:1280px;height:960px"></canvas>' +
    '<script>document.querySelector("canvas").getContext("2d").fillRect(0, 0, 640, 480)</script>');
  return page;
};

const names = [...dirs, 'a blank canvas page'];
const figures = names.map(() => []);
try {
  for (let round = 0; round < rounds; ++round) {
    for (let i = 0; i < names.length; ++i) {
      const page = i < dirs.length ? await boardOf(servers[i]) : await blankPage();
      figures[i].push(await share(page));
      await page.close();
    }
  }
} finally {
  await browser.close();
  for (const server of servers) server.close();
}
const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
const blank = mean(figures[names.length - 1]);
names.forEach((name, i) => {
  const each = figures[i].map((f) => (f * 100).toFixed(2)).join(', ');
  const ratio = i < dirs.length && blank > 0 ? `, ${(mean(figures[i]) / blank).toFixed(2)} x the blank page` : '';
  console.log(`figures: ${name}: ${(mean(figures[i]) * 100).toFixed(2)} % of a core (${each})${ratio}`);
});
