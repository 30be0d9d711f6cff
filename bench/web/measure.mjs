// Measures the web build in headless Chromium beside its plain-JavaScript peer (peer.js, the same
// page with the colour cycling written in JavaScript), side by side in one run: the sizes of
// what the page loads (raw and gzip), the time from navigation to the first frame, and the CPU
// of the page's renderer process (and of the GPU process, where the display compositor puts the
// frames together, of all of Chromium, and the time the page's main thread spends in tasks) while
// the colours cycle. The CPU is what the scheduler counts on the processor for each thread, so
// other work on the machine slows the pages down more than it moves their figures; the machine's
// load is reported beside them.
//
// Headless Chromium finds no usable GPU here and composites in software, as it does on a machine
// without one (the report says how Chromium itself describes its compositing). With
// --gpu-compositing the two pages are also measured, their rounds taking turns with the others',
// in a second Chromium made to use its GL on the processor (SwiftShader) as if it were a GPU: its
// canvases and compositing are then a GPU machine's, and the GPU process's CPU stands for work a
// GPU would do. Both are reported.
//
// usage: node bench/web/measure.mjs [--gpu-compositing] WEB_BUILD_DIR TINTFLUX_RENDER [ROUNDS] [SECONDS]
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Chromium } from '../../tests/web/chromium.mjs';
import { grabCanvas, stepsPerSecond } from '../../tests/web/shown_picture.mjs';
import { readBmp } from '../../tests/web/bmp.mjs';
import { COUNT_DRAWS } from '../../tests/web/program_page.mjs';
import { serve } from '../../tests/web/static_server.mjs';

const GPU_OPTION = '--gpu-compositing';
const args = process.argv.slice(2);
const gpu = args.includes(GPU_OPTION);
const [web, render, rounds = '5', seconds = '5', ...rest] = args.filter((arg) => arg !== GPU_OPTION);
if (!web || !render || rest.length > 0) {
  console.error(`usage: node bench/web/measure.mjs [${GPU_OPTION}] WEB_BUILD_DIR TINTFLUX_RENDER [ROUNDS] [SECONDS]`);
  process.exit(2);
}
// The ways Chromium is run: its name in the report and its further switches.
const CONFIGURATIONS = [
  { name: 'its own choice', flags: [] },
  ...(gpu ? [{
    name: 'SwiftShader as its GPU',
    flags: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--enable-gpu-rasterization'],
  }] : []),
];
const here = dirname(fileURLToPath(import.meta.url));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// What the page loads from the web build.
const PAGE_FILES = /\.(html|js|wasm|webmanifest|png)$/;

// The site: the web build, and the peer page beside it: the same page with peer.js in place of
// the program, showing pattern 0 as the program saves it.
function makeSite() {
  const site = mkdtempSync(join(tmpdir(), 'tintflux-measure-'));
  for (const file of readdirSync(web).filter((name) => PAGE_FILES.test(name))) {
    copyFileSync(join(web, file), join(site, file));
  }
  const renders = join(site, 'renders');
  const rendered = spawnSync(render, ['--presses', '44', renders]);
  if (rendered.status !== 0) throw new Error(`tintflux-render: ${rendered.stderr}`);
  copyFileSync(join(renders, 'press-044.bmp'), join(site, 'picture.bmp'));
  rmSync(renders, { recursive: true });
  copyFileSync(join(here, 'peer.js'), join(site, 'peer.js'));
  const page = readFileSync(join(web, 'index.html'), 'utf8');
  const peer = page.replace('<script src="tintflux.js" async></script>', '<script src="peer.js" async></script>');
  if (peer === page) throw new Error('index.html: the program\'s script to replace for the peer is not there');
  writeFileSync(join(site, 'peer.html'), peer);
  return site;
}

// What a visit loads: the page, its scripts, the module, the manifest and the icons.
function sizes() {
  return readdirSync(web).filter((name) => PAGE_FILES.test(name)).map((file) => {
    const bytes = readFileSync(join(web, file));
    return { file, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
}

// Every process below `root`, with its command line.
function descendants(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // It ended meanwhile.
    }
  }
  const found = [];
  const visit = (pid) => {
    for (const [child, parent] of parents) {
      if (parent === pid) {
        let command = '';
        try {
          command = readFileSync(`/proc/${child}/cmdline`, 'utf8');
        } catch {
          // It ended meanwhile.
        }
        found.push({ pid: child, type: command.match(/--type=([a-z-]+)/)?.[1] ?? 'browser' });
        visit(child);
      }
    }
  };
  visit(root);
  return found;
}

// Nanoseconds on the processor of all threads of a process, from the scheduler's count.
function cpuNs(pid) {
  let total = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    }
  } catch {
    // It ended meanwhile.
  }
  return total;
}


async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_DRAWS });
  await page.goto(url);
  await page.waitFor('window.firstDrawAt !== null', 30000, 'the first frame');
  return page;
}

async function firstFrame(browser, url) {
  const page = await openPage(browser, url);
  const ms = await page.evaluate('window.firstDrawAt');
  await page.close();
  return ms;
}

// The palette steps a second the page shows, from two grabs of its canvas 2 s apart.
async function pace(page, caption) {
  const first = await grabCanvas(page);
  await sleep(2000);
  return stepsPerSecond(first, await grabCanvas(page), pattern0, { caption }) ?? NaN;
}

async function cycling(browser, url) {
  const page = await openPage(browser, url);
  await sleep(1500);
  const steps = await pace(page, !url.endsWith('peer.html')); // the peer draws no caption
  const processes = descendants(browser.child.pid).concat({ pid: browser.child.pid, type: 'browser' });
  await page.send('Performance.enable');
  const taskSeconds = async () => (await page.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const tasksBefore = await taskSeconds();
  const before = processes.map(({ pid }) => cpuNs(pid));
  const framesBefore = await page.evaluate('window.draws');
  const start = process.hrtime.bigint();
  await sleep(Number(seconds) * 1000);
  const wallNs = Number(process.hrtime.bigint() - start);
  const frames = (await page.evaluate('window.draws')) - framesBefore;
  const used = processes.map(({ pid }, i) => cpuNs(pid) - before[i]);
  const tasks = (await taskSeconds()) - tasksBefore;
  await page.close();
  const percent = (ns) => (100 * ns) / wallNs;
  const ofType = (type) => percent(used.filter((_, i) => processes[i].type === type).reduce((a, b) => a + b, 0));
  return {
    renderer: ofType('renderer'),
    gpu: ofType('gpu-process'),
    all: percent(used.reduce((a, b) => a + b, 0)),
    mainThread: percent(tasks * 1e9),
    framesPerSecond: frames / (wallNs / 1e9),
    stepsPerSecond: steps,
  };
}

// The machine's load: runnable threads, averaged over the last minute.
const load = () => Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);

// One line of the report: the medians of `runs`.
function report(name, first, runs) {
  console.log(`  ${name.padEnd(10)} ${median(first).toFixed(0).padStart(8)} ms ` +
    `${median(runs.map((r) => r.mainThread)).toFixed(1).padStart(11)} % ` +
    `${median(runs.map((r) => r.renderer)).toFixed(1).padStart(12)} % ` +
    `${median(runs.map((r) => r.gpu)).toFixed(1).padStart(15)} % ` +
    `${median(runs.map((r) => r.all)).toFixed(1).padStart(16)} % ` +
    `${median(runs.map((r) => r.framesPerSecond)).toFixed(0).padStart(10)} ` +
    `${median(runs.map((r) => r.stepsPerSecond)).toFixed(1).padStart(9)}`);
}

const site = makeSite();
const pattern0 = readBmp(readFileSync(join(site, 'picture.bmp')));
const server = await serve(site);
const browsers = [];
try {
  const compositing = [];
  for (const { flags } of CONFIGURATIONS) {
    const browser = await Chromium.launch({ flags });
    browsers.push(browser);
    await browser.closeOtherPages(await browser.newPage());
    const { featureStatus } = (await browser.send('SystemInfo.getInfo')).gpu;
    compositing.push(`compositing ${featureStatus.gpu_compositing}, 2D canvas ${featureStatus['2d_canvas']}`);
  }
  const loadAtStart = load();
  const pages = { wasm: `${server.url}index.html`, 'plain JS': `${server.url}peer.html` };
  const results = browsers.map(() => ({ wasm: { first: [], cycling: [] }, 'plain JS': { first: [], cycling: [] } }));
  for (let round = 0; round < Number(rounds); ++round) {
    for (const [i, browser] of browsers.entries()) {
      for (const [name, url] of Object.entries(pages)) {
        results[i][name].first.push(await firstFrame(browser, url));
        results[i][name].cycling.push(await cycling(browser, url));
      }
    }
  }

  console.log('What the page loads (bytes):');
  let rawTotal = 0;
  let gzipTotal = 0;
  for (const { file, raw, gzip } of sizes()) {
    console.log(`  ${file.padEnd(22)} ${String(raw).padStart(8)} raw ${String(gzip).padStart(8)} gzip`);
    [rawTotal, gzipTotal] = [rawTotal + raw, gzipTotal + gzip];
  }
  console.log(`  ${'all'.padEnd(22)} ${String(rawTotal).padStart(8)} raw ${String(gzipTotal).padStart(8)} gzip`);
  console.log(`\nMedians of ${rounds} rounds, the two pages alternating, ${seconds} s of cycling each ` +
    `(${cpus().length} processors, load ${loadAtStart.toFixed(1)} at the start, ${load().toFixed(1)} at the end):`);
  for (const [i, configuration] of CONFIGURATIONS.entries()) {
    console.log(`${i ? '\n' : ''}Chromium with ${configuration.name} (${compositing[i]}):`);
    console.log('  page        first frame   main thread   renderer CPU   GPU process CPU   all Chromium CPU   frames/s   steps/s');
    for (const [name, { first, cycling: runs }] of Object.entries(results[i])) report(name, first, runs);
    const ratio = (what) => median(results[i].wasm.cycling.map((r) => r[what])) /
      median(results[i]['plain JS'].cycling.map((r) => r[what]));
    console.log(`\nwasm / plain JS: renderer CPU ${ratio('renderer').toFixed(2)}, ` +
      `all Chromium CPU ${ratio('all').toFixed(2)}`);
  }
} finally {
  for (const browser of browsers) await browser.close();
  await server.close();
  rmSync(site, { recursive: true, force: true });
}
