// The web build in a real browser: Debian's chromium, headless, with WebGL 2 through SwiftShader, driven by
// puppeteer-core. Plays the first level by touch to a win and keeps the progress across a reload, replays every
// bundled winning recording and compares its state hashes with the native golden ones, and shows a clear message
// for a broken level file or recording.
//
//   node --test tests/web/        (after scripts/web.sh --no-serve; POWDER_WEB_BUILD names another build folder)
//
// POWDER_CHROMIUM names the browser (default: chromium on PATH); POWDER_WEB_SHOTS a folder for screenshots.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

import {serve} from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, '../..');
const assets = path.join(repository, 'assets');
const buildFolder = process.env.POWDER_WEB_BUILD || path.join(repository, 'build-web');
const shots = process.env.POWDER_WEB_SHOTS || '';

function findChromium() {
    if (process.env.POWDER_CHROMIUM) {
        return process.env.POWDER_CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
        } catch {
            // Not this one.
        }
    }
    throw new Error('no chromium on PATH: install Debian\'s chromium (scripts/install-web-deps.sh) or set POWDER_CHROMIUM');
}

function readJson(file) {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
}

let server;
let origin;
let browser;

before(async () => {
    assert.ok(fs.existsSync(path.join(buildFolder, 'powder.wasm')),
              `${buildFolder} holds no web build: run scripts/web.sh --no-serve first`);
    server = await serve(buildFolder);
    origin = `http://127.0.0.1:${server.address().port}`;
    const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--disable-quic', '--autoplay-policy=user-gesture-required'];
    // Chromium will not start as root with its sandbox; the project's users are not root.
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');
    }
    browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args, protocolTimeout: 600000});
});

after(async () => {
    await browser?.close();
    server?.close();
});

/// A page of its own browser context (its own storage), at a phone's viewport.
async function phonePage(viewport = {width: 540, height: 960, deviceScaleFactor: 2}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({...viewport, isMobile: true, hasTouch: true});
    page.on('pageerror', (error) => console.log('page error:', error.message));
    return {context, page};
}

/// Opens `address` and waits for the first frame, or for the page's message.
async function open(page, address) {
    await page.goto(origin + address, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => window.powder && (powder.page.firstFrameMs !== null || powder.page.errorText),
                               {timeout: 120000, polling: 50});
    return page.evaluate(() => ({error: powder.page.errorText, firstFrameMs: powder.page.firstFrameMs}));
}

const status = (page) => page.evaluate(() => powder.status());

/// The player's analytics log in the page's saved folder; empty when there is none.
const analytics = (page) => page.evaluate(() => {
    try {
        return Module.FS.readFile('/save/state/powder/analytics.jsonl', {encoding: 'utf8'});
    } catch {
        return '';
    }
});

async function waitForStatus(page, predicate, what, timeout = 60000) {
    const started = Date.now();
    for (;;) {
        const now = await status(page);
        if (predicate(now)) {
            return now;
        }
        if (Date.now() - started > timeout) {
            assert.fail(`${what}: still ${JSON.stringify(now)}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

async function shot(page, name) {
    if (shots) {
        fs.mkdirSync(shots, {recursive: true});
        await page.screenshot({path: path.join(shots, name + '.png')});
    }
}

const frame = () => new Promise((resolve) => setTimeout(resolve, 1000 / 60));

/// A finger's tap: press and release sent together, so that a busy browser cannot hold them apart for longer
/// than a tap lasts (the game takes a release more than a fifth of a second after its press for no click).
async function tap(page, x, y) {
    const client = await page.createCDPSession();
    try {
        await Promise.all([
            client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]}),
            client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []}),
        ]);
    } finally {
        await client.detach();
    }
}

/// Taps the screens' button `name` once it shows, and waits for the screen it leads to.
async function tapButton(page, name, screen) {
    await page.waitForFunction((n) => powder.button(n) !== null, {timeout: 30000, polling: 50}, name);
    const [x, y] = await page.evaluate((n) => powder.button(n), name);
    await tap(page, x, y);
    if (screen) {
        await waitForStatus(page, (s) => s.screen === screen, `${name} leads to ${screen}`);
    }
}

/// Draws the winning trail of `level` with one finger, as its recorded path (recordings/<level>_win.path.json)
/// says, then taps the detonator.
async function playByTouch(page, level) {
    const plan = readJson(path.join(assets, 'recordings', `${level}_win.path.json`));
    const toPage = async ([x, z]) => page.evaluate((wx, wz) => powder.worldToPage(wx, 0, wz), x, z);
    // The level's own starter powder is there before the first stroke; every stroke must add to it.
    let grains = (await status(page)).grains;
    for (const step of plan.steps) {
        if (step.wait !== undefined) {
            await new Promise((resolve) => setTimeout(resolve, step.wait * 1000));
        } else if (step.draw) {
            const speed = step.speed || 5;
            const [start, ...rest] = step.draw;
            let [px, py] = await toPage(start);
            await page.touchscreen.touchStart(px, py);
            let from = start;
            for (const to of rest) {
                const length = Math.hypot(to[0] - from[0], to[1] - from[1]);
                const steps = Math.max(1, Math.round(length / speed * 60));
                for (let i = 1; i <= steps; ++i) {
                    const t = i / steps;
                    [px, py] = await toPage([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]);
                    await page.touchscreen.touchMove(px, py);
                    await frame();
                }
                from = to;
            }
            await page.touchscreen.touchEnd();
            const before = grains;
            grains = (await waitForStatus(page, (s) => s.grains > before, 'the drag lays powder')).grains;
        } else if (step.tap) {
            const detonator = await page.evaluate(() => powder.detonator());
            assert.ok(detonator, 'the level has a detonator');
            const [tx, ty] = await page.evaluate((d) => powder.worldToPage(d[0], d[1], d[2]), detonator);
            await tap(page, tx, ty);
        }
    }
}

describe('the game in a phone\'s browser', () => {
    test('plays the first level by touch to a win, and a reload keeps the progress', async () => {
        const {context, page} = await phonePage();
        try {
            const opened = await open(page, '/');
            assert.equal(opened.error, null);
            // The title greets the player; Play goes on where the saved progress is.
            assert.equal((await status(page)).screen, 'Title');
            await shot(page, 'title');
            await tapButton(page, 'Play', 'Playing');
            const first = await status(page);
            assert.equal(first.level, readJson(path.join(assets, 'levels/trail.json')).root.name);
            assert.equal(first.currentLevel, 0);
            const canvas = await page.evaluate(() => {
                const c = document.getElementById('canvas');
                return {width: c.width, height: c.height, touchAction: getComputedStyle(c).touchAction};
            });
            // The canvas fills the viewport at the device pixel ratio, and the browser keeps its gestures off it.
            assert.deepEqual(canvas, {width: 1080, height: 1920, touchAction: 'none'});
            await shot(page, 'first-level');

            await playByTouch(page, 'trail');
            await waitForStatus(page, (s) => s.state === 'Win', 'the trail by touch wins');
            await shot(page, 'first-level-won');
            // The win moved the queue on and saved it; the page wrote it through to the browser's storage.
            await waitForStatus(page, (s) => s.currentLevel === 1, 'the queue moves on');
            await page.waitForFunction(() => powder.page.persisted > 0, {timeout: 10000});
            assert.match(await analytics(page), /"event":"progression"/, 'the win reached the analytics log');

            await open(page, '/');
            // The player's analytics log was kept in the browser's storage with the progress.
            const kept = await analytics(page);
            assert.match(kept, /"event":"start"/);
            assert.match(kept, /"event":"progression"/);
            await tapButton(page, 'Play', 'Playing');
            const again = await status(page);
            assert.equal(again.currentLevel, 1);
            assert.equal(again.level, readJson(path.join(assets, 'levels/door_plate.json')).root.name);
            await shot(page, 'after-reload');
        } finally {
            await context.close();
        }
    });

    test('the canvas follows the viewport as the phone turns, at its pixel ratio', async () => {
        const portrait = {width: 390, height: 844, deviceScaleFactor: 3};
        const {context, page} = await phonePage(portrait);
        try {
            assert.equal((await open(page, '/')).error, null);
            const size = () => page.evaluate(() => [canvas.width, canvas.height]);
            assert.deepEqual(await size(), [1170, 2532]);
            await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
            await page.waitForFunction(() => canvas.width === 2532 && canvas.height === 1170, {timeout: 10000});
            // The game draws to the new shape: the world's origin, the level's middle, is the page's middle again.
            const [x, y] = await page.evaluate(() => powder.worldToPage(0, 0, 0));
            assert.ok(Math.abs(x - 422) < 40 && Math.abs(y - 195) < 40, `the origin at ${x}, ${y}`);
        } finally {
            await context.close();
        }
    });

    test('hiding the page keeps what was played in the browser\'s storage at once', async () => {
        const {context, page} = await phonePage();
        try {
            assert.equal((await open(page, '/')).error, null);
            const stored = () => page.evaluate(() => {
                try {
                    return Module.FS.readFile('/save/powder/settings.json', {encoding: 'utf8'});
                } catch {
                    return null;
                }
            });
            // Nothing was won yet, so nothing was saved.
            assert.equal(await stored(), null);
            assert.equal(await page.evaluate(() => powder.page.persisted), 0);
            // Another tab in front hides this one, as a phone's home button does.
            const other = await context.newPage();
            await other.bringToFront();
            await page.waitForFunction(() => document.visibilityState === 'hidden' && powder.page.persisted > 0,
                                       {timeout: 10000});
            assert.ok(JSON.parse(await stored()).values, 'the saved store is the desktop\'s format');
            await page.bringToFront();
            await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 10000});
            const frames = (await status(page)).frames;
            await waitForStatus(page, (s) => s.frames > frames, 'frames run again once shown', 10000);
        } finally {
            await context.close();
        }
    });

    test('a damaged saved entry counts as none', async () => {
        const {context, page} = await phonePage({width: 390, height: 844, deviceScaleFactor: 3});
        try {
            assert.equal((await open(page, '/')).error, null);
            await page.evaluate(() => new Promise((resolve, reject) => {
                Module.FS.mkdirTree('/save/powder');
                Module.FS.writeFile('/save/powder/settings.json', '{"CurrentLevel": 3, "GlobalLev');
                Module.FS.syncfs(false, (problem) => (problem ? reject(problem) : resolve()));
            }));
            const opened = await open(page, '/');
            assert.equal(opened.error, null);
            await tapButton(page, 'Play', 'Playing');
            const fresh = await status(page);
            assert.equal(fresh.currentLevel, 0);
            assert.equal(fresh.level, readJson(path.join(assets, 'levels/trail.json')).root.name);
        } finally {
            await context.close();
        }
    });

    test('a broken level file or recording shows a clear message, not a blank canvas', async () => {
        const {context, page} = await phonePage();
        try {
            await page.setRequestInterception(true);
            page.on('request', (request) => {
                const url = new URL(request.url());
                if (url.pathname === '/broken/level.json') {
                    request.respond({status: 200, contentType: 'application/json', body: '{"format": 1, "kind": "te'});
                } else if (url.pathname === '/broken/recording.json') {
                    request.respond({status: 200, contentType: 'application/json',
                                     body: '{"fields": {"recordedQueue": 5}}'});
                } else {
                    request.continue();
                }
            });
            const cases = [
                {address: '/?level=broken/level.json', says: /cannot load the level: .*level\.json/},
                {address: '/?level=levels/trail.json&replay=broken/recording.json',
                 says: /cannot load the recording: .*recording\.json/},
                {address: '/?level=levels/no_such_level.json', says: /no_such_level\.json/},
                {address: '/?speed=5000', says: /speed '5000'/},
            ];
            for (const {address, says} of cases) {
                const opened = await open(page, address);
                assert.match(opened.error || '', says, address);
                const shown = await page.evaluate(() => {
                    const m = document.getElementById('message');
                    return {text: m.textContent, visible: getComputedStyle(m).display !== 'none'};
                });
                assert.ok(shown.visible, address);
                assert.equal(shown.text, opened.error);
            }
            await shot(page, 'broken-level');
        } finally {
            await context.close();
        }
    });

    test('every bundled winning recording gives the native golden hashes', async () => {
        const {context} = await phonePage();
        try {
            const files = fs.readdirSync(path.join(assets, 'recordings')).filter((f) => f.endsWith('_win.hashes'));
            assert.ok(files.length > 0);
            for (const file of files.sort()) {
                // A page for each, so that one replay's frames never run on into the next one's loading.
                const page = await context.newPage();
                await page.setViewport({width: 270, height: 480, deviceScaleFactor: 1});
                const level = file.replace(/_win\.hashes$/, '');
                const golden = fs.readFileSync(path.join(assets, 'recordings', file), 'utf8').split('\n')
                    .filter((line) => line && !line.startsWith('#'));
                const every = Number(/^every (\d+)$/.exec(golden[0])[1]);
                const opened = await open(page, `/?level=levels/${level}.json&replay=recordings/${level}_win.json` +
                                                `&hashEvery=${every}&speed=50&draw=0`);
                assert.equal(opened.error, null, level);
                await page.waitForFunction(() => powder.page.lines.some((line) => line.startsWith('outcome ')),
                                           {timeout: 180000, polling: 100});
                const lines = await page.evaluate(() => powder.page.lines);
                const outcome = lines.find((line) => line.startsWith('outcome '));
                // The page goes on past the outcome (the next attempt); the native run stops there.
                const shown = [...lines.slice(0, golden.length - 1), outcome];
                const firstDifference = golden.findIndex((line, i) => line !== shown[i]);
                assert.equal(firstDifference, -1,
                             `${level}: entry ${firstDifference}: native "${golden[firstDifference]}", ` +
                             `browser "${shown[firstDifference]}"`);
                await page.close();
            }
        } finally {
            await context.close();
        }
    });
});
