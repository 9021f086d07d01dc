// Figures of the web build beside the native one, on this machine: the module's size (and gzipped), the time to
// the first frame, and the frame time with about 1k and the most grains the first level's field holds burning.
// Not a test (nothing here is asserted); run after both builds:
//
//   node tests/web/measure.mjs        (build/ for the native program, build-web/ for the page)
//
// The two trails are serpentines drawn over the first level's field from its detonator (path files turned into
// recordings by `powder record-path`), replayed natively by `powder run`, in the page undrawn (the game's work
// alone, as natively) and in the page drawn at a phone's viewport (the game and WebGL 2 through SwiftShader).
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import {serve} from '../../web/serve.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const native = path.join(repository, 'build/app/powder');
const web = path.join(repository, 'build-web');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'powder-measure-'));

/// A serpentine of `rows` rows across the field, joined to the detonator's trail start, drawn at `speed`.
function serpentine(rows, spacing, half, speed) {
    const points = [[-2.6, 0], [-half, -half]];
    for (let i = 0; i < rows; ++i) {
        const z = -half + i * spacing;
        points.push(i % 2 === 0 ? [-half, z] : [half, z], i % 2 === 0 ? [half, z] : [-half, z]);
    }
    return {level: 'levels/trail.json',
            steps: [{wait: 0.2}, {draw: points, speed}, {wait: 1.0}, {tap: [-3, 0]}, {wait: 30}]};
}

const cases = [
    {name: 'grains_1k', path: serpentine(3, 0.5, 5, 5)},
    {name: 'grains_most', path: serpentine(39, 0.3, 5.8, 20)},
];
fs.mkdirSync(path.join(web, 'measure'), {recursive: true});
for (const c of cases) {
    const file = path.join(work, `${c.name}.path.json`);
    fs.writeFileSync(file, JSON.stringify(c.path));
    execFileSync(native, ['record-path', file], {cwd: path.join(repository, 'assets')});
    fs.copyFileSync(path.join(work, `${c.name}.json`), path.join(web, 'measure', `${c.name}.json`));
    c.recording = path.join(work, `${c.name}.json`);
}

function nativeRun(recording) {
    const started = process.hrtime.bigint();
    let text = '';
    try {
        text = execFileSync(native, ['run', 'levels/trail.json', '--recording', recording],
                            {cwd: path.join(repository, 'assets'), encoding: 'utf8'});
    } catch (failure) {
        // A lost or unfinished attempt exits 1; its table is still there.
        text = failure.stdout;
    }
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    const row = text.trim().split('\n').pop().split(/\s+/);
    return {ms, frames: Number(row[5]), laid: Number(row[6]), burned: Number(row[7]), outcome: row[2]};
}

const sizes = {};
for (const file of ['powder.wasm', 'powder.js', 'powder.data']) {
    const data = fs.readFileSync(path.join(web, file));
    sizes[file] = {bytes: data.length, gzipped: zlib.gzipSync(data, {level: 9}).length};
}
console.log('sizes', JSON.stringify(sizes));

const server = await serve(web);
const origin = `http://127.0.0.1:${server.address().port}`;
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'];
if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
}
const browser = await puppeteer.launch({executablePath: process.env.POWDER_CHROMIUM || '/usr/bin/chromium', args,
                                        protocolTimeout: 600000});
const phone = {width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

async function open(page, address) {
    await page.goto(origin + address, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => window.powder && (powder.page.firstFrameMs !== null || powder.page.errorText),
                               {timeout: 120000, polling: 20});
    return page.evaluate(() => powder.page.firstFrameMs);
}

try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    const firstFrames = [];
    for (let i = 0; i < 3; ++i) {
        firstFrames.push(await open(page, '/'));
    }
    console.log('first frame ms (page script start to first frame, 3 loads)', firstFrames.map(Math.round));

    for (const c of cases) {
        const n = nativeRun(c.recording);
        const address = `/?level=levels/trail.json&replay=measure/${c.name}.json`;
        // Undrawn: every frame as fast as it runs, 50 to a task.
        await open(page, address + '&speed=50&draw=0');
        const started = Date.now();
        await page.waitForFunction(() => powder.status().attempt > 1 || powder.status().decided > 0,
                                   {timeout: 600000, polling: 20});
        const undrawnMs = Date.now() - started;
        // Drawn, paced by animation frames: the game's work per frame and the frames' spacing while it burns.
        await open(page, address);
        await page.waitForFunction(() => powder.status().state === 'Blow', {timeout: 600000, polling: 50});
        const drawn = await page.evaluate(() => new Promise((resolve) => {
            const work = [];
            const stamps = [];
            const tick = (now) => {
                stamps.push(now);
                work.push(powder.status().frameMs);
                if (stamps.length < 120 && powder.status().state === 'Blow') {
                    requestAnimationFrame(tick);
                } else {
                    const spacing = (stamps[stamps.length - 1] - stamps[0]) / Math.max(stamps.length - 1, 1);
                    resolve({frames: stamps.length, workMs: work.reduce((a, b) => a + b, 0) / work.length,
                             spacingMs: spacing, grains: powder.status().grains});
                }
            };
            requestAnimationFrame(tick);
        }));
        console.log(c.name, JSON.stringify({
            grainsLaid: n.laid, burned: n.burned, outcome: n.outcome, frames: n.frames,
            nativeMsPerFrame: +(n.ms / n.frames).toFixed(3),
            browserUndrawnMsPerFrame: +(undrawnMs / n.frames).toFixed(3),
            browserDrawnWhileBurning: {workMs: +drawn.workMs.toFixed(2), frameSpacingMs: +drawn.spacingMs.toFixed(2),
                                       grainsOnField: drawn.grains, frames: drawn.frames},
        }));
    }
} finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
}
