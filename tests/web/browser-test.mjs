// The web build in a real browser: headless Chromium (software WebGL2) on an emulated touch phone
// screen plays the game the way a player does - the menu, the city on foot and by car, a hidden
// tab, a turned screen, saves across a reload and a second tab - and fails on any page error.
//
//   node tests/web/browser-test.mjs --dir build/web --shots build/web-shots
//
// Exit code 0 on a pass; otherwise the failed step, why, and the last game status.
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch, sleep } from './cdp.mjs';
import { describe, ErrorLog, FpsMeter, GamePage } from './game.mjs';
import { decodePng, findColour, pictureStats } from './png.mjs';
import { startServer } from './serve.mjs';

// Where things are on the 960x540 touch screen, in CSS pixels from the top left (the pixel ratio
// is 1 there). The menus are laid out in screen pixels; the city's controls in 1280x720 reference
// pixels scaled by 540/720.
const SCREEN = { width: 960, height: 540 };
const AT = {
    play: { x: 480, y: 200, colour: [0x2e, 0x8b, 0x57] }, // MainMenu, centre + (0, 70) up, 320x80
    garage: { x: 480, y: 290 }, // MainMenu, below Play
    freeCoins: { x: 900, y: 50 }, // garage, top right
    watchVideo: { x: 350, y: 350 }, // garage's free-coins dialog, left button
    videoClosedOk: { x: 480, y: 350 }, // garage's dialog after the video
    advertClose: { x: 845, y: 59 }, // the stand-in advert's close button, top right
    stick: { x: 150, y: 430 }, // the move stick appears where the finger lands (lower left)
    stickPush: { dx: -58, dy: -10 }, // the city camera looks down on the player; the car is parked to the left
    getInOut: { x: 885, y: 225 }, // right edge, above the middle
    gas: { x: 893, y: 459 }, // lower right corner, tall button
    brake: { x: 778, y: 473 }, // left of gas
    steerRight: { x: 182, y: 473 }, // lower left, second button
};
// What the test reads of window.blocktown.status(), everywhere and in the city; advert is null
// unless a stand-in advert shows.
const STATUS_FIELDS = {
    everywhere: ['loaded', 'scene', 'frame', 'hidden', 'silent', 'width', 'height', 'pixelRatio', 'saveShared'],
    city: ['touchFirst', 'advert', 'onFoot', 'driving', 'speed'],
};
const RESIZED = { width: 800, height: 450, deviceScaleFactor: 2 };
const COINS_FROM_VIDEO = 1000;
const NOTICE_COLOUR = [140, 26, 13]; // the notice band of a tab whose saves another tab holds
const HEAP_BUDGET_MB = 256;
const SAVE_SYNC_MS = 400; // web/loader.js gathers a moment's writes before copying them to IndexedDB
const SPEED_RISE = 20; // km/h the car must gain under gas and steering (status().speed): it really drives
const TIMEOUT = { load: 90000, scene: 90000, walk: 60000, drive: 45000, short: 15000 };

const options = parseArgs(process.argv.slice(2));
const timings = [];
let stepCount = 0;
const errors = new ErrorLog();
const fps = new FpsMeter();
let browser = null;
let server = null;
let game = null;

async function step(name, fn) {
    const start = Date.now();
    process.stdout.write(`step ${++stepCount}: ${name} ... `);
    try {
        const note = await fn();
        const seconds = (Date.now() - start) / 1000;
        timings.push({ name, seconds });
        console.log(`ok (${seconds.toFixed(1)} s)${note ? ` - ${note}` : ''}`);
    } catch (e) {
        console.log(`FAILED after ${((Date.now() - start) / 1000).toFixed(1)} s`);
        e.message = `${name}: ${e.message}`;
        throw e;
    }
}

function check(condition, message) {
    if (!condition) {
        throw new Error(message);
    }
}

function checkFields(status, fields) {
    const missing = fields.filter((field) => !(field in status));
    check(missing.length === 0, `window.blocktown.status() lacks ${missing.join(', ')}: ${describe(status)}`);
}

async function shot(name) {
    const png = await game.page.screenshot();
    writeFileSync(join(options.shots, name), png);
    return decodePng(png);
}

async function setScreen({ width, height, deviceScaleFactor }, page = game.page) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: true });
}

// Another tab on the same emulated touch phone.
async function openTouchTab(tab) {
    const g = await openGame(await browser.newPage(), tab);
    await g.page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await setScreen({ ...SCREEN, deviceScaleFactor: 1 }, g.page);
    return g;
}

// The page asks for fullscreen at the first touch. In headless Chromium a fullscreen page then
// gets its synthetic touchstarts after a drag as uncancelable ("scrolling is in progress") although
// the page blocks scrolling, and logs an error for each; so the test's browser offers no fullscreen,
// as an iPhone's Safari does not, and the page must cope with that anyway.
const NO_FULLSCREEN = 'delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;';

async function openGame(page, tab) {
    await errors.watch(page, tab);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: NO_FULLSCREEN });
    return new GamePage(page, fps);
}

// Navigation (or reload) to the main menu's first frame: the menu scene shown and its frames running.
async function untilMenuRuns(g, timeoutMs = TIMEOUT.load) {
    const menu = await g.until((s) => s.scene === 'MainMenu' && s.loaded, 'the main menu', timeoutMs);
    return g.until((s) => s.scene === 'MainMenu' && s.frame > menu.frame, 'the main menu to draw a frame', timeoutMs);
}

// A stand-in advert covers everything and takes every press. It is closed once its countdown has
// run (a video closed earlier pays nothing); status().advert is {kind, secondsLeft} while one shows.
async function closeAdverts(g) {
    const end = Date.now() + TIMEOUT.short * 2;
    for (let s = g.last; s?.advert; s = await g.status()) {
        check(Date.now() < end, `an advert stayed on screen: ${JSON.stringify(s.advert)}`);
        if (s.advert.secondsLeft > 0) {
            await g.frames(1);
        } else {
            await g.tap(AT.advertClose);
        }
    }
}

// The garage's free-coins video watched to its end: returns the balance once the wallet wrote it.
async function earnVideoCoins(g, before) {
    await g.tap(AT.garage);
    await g.until((s) => s.scene === 'garage' && s.loaded, 'the garage', TIMEOUT.scene);
    return watchFreeCoinsVideo(g, before);
}

// The same from inside the garage.
async function watchFreeCoinsVideo(g, before) {
    await g.frames(3);
    await g.tap(AT.freeCoins);
    await g.frames(3);
    await g.tap(AT.watchVideo);
    await g.until((s) => s.advert, 'the free-coins video', TIMEOUT.short);
    await closeAdverts(g);
    await g.frames(3);
    await g.tap(AT.videoClosedOk);
    const paid = async () => Number((await g.saved('money')) ?? 0) >= before + COINS_FROM_VIDEO;
    for (const end = Date.now() + TIMEOUT.short; !(await paid()); await g.frames(2)) {
        const now = await g.saved('money');
        check(Date.now() < end, `no ${COINS_FROM_VIDEO} coins saved after the video: Money ${now}`);
    }
    return g.saved('money');
}

// Walks with the stick and presses get-in now and then, until the player sits in the car.
async function walkIntoCar(g) {
    const pushed = { x: AT.stick.x + AT.stickPush.dx, y: AT.stick.y + AT.stickPush.dy, id: 0 };
    const end = Date.now() + TIMEOUT.walk;
    for (let attempt = 1; Date.now() < end; attempt++) {
        await closeAdverts(g);
        await g.touch('touchStart', [{ ...AT.stick, id: 0 }]);
        for (const f of [0.33, 0.66, 1]) {
            const at = { x: AT.stick.x + AT.stickPush.dx * f, y: AT.stick.y + AT.stickPush.dy * f, id: 0 };
            await g.touch('touchMove', [at]);
        }
        await g.frames(6);
        await g.touch('touchStart', [pushed, { ...AT.getInOut, id: 1 }]); // second finger on get-in
        await g.frames(2);
        await g.touch('touchEnd');
        const s = await g.frames(2);
        if (s.driving) {
            return `in the car after ${attempt} walks`;
        }
    }
    throw new Error(`the player never got into the car; last status: ${describe(g.last)}`);
}

async function holdUntil(g, points, condition, what, timeoutMs) {
    await g.touch('touchStart', points);
    try {
        return await g.until(condition, what, timeoutMs);
    } finally {
        await g.touch('touchEnd');
    }
}

function checkCityPicture(image) {
    const { colours, topShare, lumaSpread } = pictureStats(image);
    const summary = `${colours} colours, top colour ${(topShare * 100).toFixed(0)} %, luminance spread ${lumaSpread}`;
    check(colours >= 100 && topShare < 0.5 && lumaSpread >= 40, `the city screenshot looks blank: ${summary}`);
    return summary;
}

async function hideTab(hidden) {
    // Headless Chromium has no tab switching: the page is told it is hidden the way a browser
    // tells it, through document.hidden, visibilityState and a visibilitychange event.
    const expression = hidden
        ? `Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
           Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });`
        : `delete document.hidden; delete document.visibilityState;`;
    await game.page.evaluate(`${expression} document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));`);
}

async function run() {
    const index = join(options.dir, 'index.html');
    const built = statSync(index, { throwIfNoEntry: false })?.isFile();
    check(built, `no web build: ${index} is missing (bash scripts/web --build)`);
    mkdirSync(options.shots, { recursive: true });
    server = await startServer({ dir: options.dir });

    await step('launch the browser', async () => {
        browser = await launch(SCREEN);
        game = await openGame(await browser.newPage(), 'tab 1');
        return (await browser.send('Browser.getVersion')).product;
    });

    await step('load the page on a touch screen to the main menu', async () => {
        await game.page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        await setScreen({ ...SCREEN, deviceScaleFactor: 1 });
        const start = Date.now();
        await game.page.send('Page.navigate', { url: server.url });
        const s = await untilMenuRuns(game);
        checkFields(s, STATUS_FIELDS.everywhere);
        timings.push({ name: 'navigation to the main menu', seconds: (Date.now() - start) / 1000 });
        return `menu after ${((Date.now() - start) / 1000).toFixed(1)} s`;
    });

    await step('tap Play', async () => {
        const menu = await shot('menu.png');
        const button = findColour(menu, AT.play.colour, { minPixels: 2000 });
        check(button, `no Play button (colour ${AT.play.colour}) in ${join(options.shots, 'menu.png')}`);
        const [x, y] = button.centre;
        const off = Math.hypot(x - AT.play.x, y - AT.play.y);
        check(off < 40, `the Play button is at ${x},${y}, not at ${AT.play.x},${AT.play.y}`);
        await game.tap({ x, y });
        await game.until((s) => s.scene === 'freeRide2' && s.loaded, 'the city scene', TIMEOUT.scene);
        await game.frames(3);
        await closeAdverts(game);
        return `Play at ${x},${y}`;
    });

    await step('walk to the car and drive', async () => {
        checkFields(game.last, STATUS_FIELDS.city);
        check(game.last.touchFirst, `a touch screen should make the game touch-first: ${describe(game.last)}`);
        check(game.last.onFoot, `the player should start on foot: ${describe(game.last)}`);
        const walked = await walkIntoCar(game);
        const start = await game.frames(1);
        const fingers = [{ ...AT.gas, id: 0 }, { ...AT.steerRight, id: 1 }];
        const rise = (s) => s.speed >= start.speed + SPEED_RISE;
        await game.touch('touchStart', fingers);
        const what = `the speed to rise by ${SPEED_RISE} under gas and steering`;
        const moving = await game.until(rise, what, TIMEOUT.drive);
        const picture = checkCityPicture(await shot('city.png'));
        await game.touch('touchEnd');
        await holdUntil(game, [{ ...AT.brake, id: 0 }], (s) => s.speed < 2, 'the car to slow down', TIMEOUT.drive);
        // Out of a car at rest, as a player would: a press while it still rolls after the brake
        // is not always taken.
        await game.until((s) => s.speed < 0.5, 'the car at rest', TIMEOUT.drive);
        await game.frames(20);
        await closeAdverts(game);
        await game.tap(AT.getInOut);
        await game.until((s) => s.onFoot && !s.driving, 'the player on foot after get-out', TIMEOUT.short);
        return `${walked}; speed ${start.speed.toFixed(1)} -> ${moving.speed.toFixed(1)}; ${picture}`;
    });

    await step('hide and show the tab', async () => {
        await hideTab(true);
        const hidden = await game.until((s) => s.hidden && s.silent, 'hidden and silent', TIMEOUT.short);
        await sleep(1000);
        const after = await game.status();
        check(after.frame === hidden.frame, `frames ran while hidden: ${hidden.frame} -> ${after.frame}`);
        await hideTab(false);
        const shown = await game.until((s) => !s.hidden && !s.silent, 'visible with sound', TIMEOUT.short);
        await game.frames(2);
        return `paused at frame ${hidden.frame}, running again from ${shown.frame}`;
    });

    await step('the back gesture opens the pause menu and closes it again', async () => {
        // An advert pauses play while it shows: one that came up meanwhile is closed first.
        await game.status();
        await closeAdverts(game);
        const before = await game.status();
        check(before.audio === 'running', `sound should run after the first touches: audio ${before.audio}`);
        check(!before.paused, `the game is paused before the back gesture: ${describe(before)}`);
        await game.page.evaluate('history.back()');
        await game.until((s) => s.paused, 'the pause menu after a back gesture', TIMEOUT.short);
        await game.frames(3);
        await shot('pause.png');
        await game.page.evaluate('history.back()');
        await game.until((s) => !s.paused, 'play again after a second back gesture', TIMEOUT.short);
        return 'paused and back';
    });

    await step('held upright, the page asks to turn the phone', async () => {
        const turnShown = 'getComputedStyle(document.getElementById("turn")).display !== "none"';
        check(!(await game.page.evaluate(turnShown)), 'the turn hint shows in landscape');
        await setScreen({ width: SCREEN.height, height: SCREEN.width, deviceScaleFactor: 1 });
        await game.frames(2);
        check(await game.page.evaluate(turnShown), 'no turn hint in portrait');
        await setScreen({ ...SCREEN, deviceScaleFactor: 1 });
        await game.until((s) => s.width === SCREEN.width, 'the canvas back at 960x540', TIMEOUT.short);
        check(!(await game.page.evaluate(turnShown)), 'the turn hint stays after turning back');
        return 'hint in portrait only';
    });

    await step('turn the screen to 800x450 at pixel ratio 2', async () => {
        await setScreen(RESIZED);
        const follows = (s) =>
            Math.abs(s.width - Math.round(RESIZED.width * s.pixelRatio)) <= 1 &&
            Math.abs(s.height - Math.round(RESIZED.height * s.pixelRatio)) <= 1;
        const s = await game.until(follows, 'the canvas to follow the new size', TIMEOUT.short);
        const ratioFits = s.pixelRatio >= 1 && s.pixelRatio <= RESIZED.deviceScaleFactor;
        check(ratioFits, `pixel ratio ${s.pixelRatio} out of 1..${RESIZED.deviceScaleFactor}`);
        await game.frames(2);
        await setScreen({ ...SCREEN, deviceScaleFactor: 1 });
        await game.until((s) => s.width === SCREEN.width, 'the canvas back at 960x540', TIMEOUT.short);
        return `${s.width}x${s.height} at pixel ratio ${s.pixelRatio}`;
    });

    let money = null;
    await step('earn coins in the garage', async () => {
        await game.page.send('Page.reload');
        await untilMenuRuns(game);
        const before = Number((await game.saved('money')) ?? 0);
        money = await earnVideoCoins(game, before);
        return `Money ${before} -> ${money}`;
    });

    await step('saves survive a reload', async () => {
        // The browser keeps saves in IndexedDB, written in the background after a save: a moment.
        await sleep(1000);
        await game.page.send('Page.reload');
        await untilMenuRuns(game);
        const again = await game.saved('money');
        check(again === money, `Money was ${money} before the reload and is ${again} after it`);
        return `Money ${again}`;
    });

    await step('a second tab shares the saves and writes nothing', async () => {
        const second = await openTouchTab('tab 2');
        await second.page.send('Page.navigate', { url: server.url });
        const s2 = await untilMenuRuns(second);
        const s1 = await game.status();
        check(s2.saveShared === true, `the second tab should say its saves are shared: ${describe(s2)}`);
        check(s1.saveShared === false, `the first tab should still own the saves: ${describe(s1)}`);
        const picture = decodePng(await second.page.screenshot());
        writeFileSync(join(options.shots, 'second-tab.png'), await second.page.screenshot());
        check(findColour(picture, NOTICE_COLOUR, { tolerance: 25, minPixels: 2000 }),
            'the second tab does not show its notice band');
        await second.page.close();
        return 'tab 2 saveShared, tab 1 not';
    });

    // The page copies the save to IndexedDB a moment after each write (SAVE_SYNC_MS), in one
    // transaction. A tab closed before, during or after that copy must leave the coins from before
    // the write or from after it, with their check hash intact (the wallet reads a torn pair as 0).
    await step('a tab closed around a save keeps the old coins or the new, never torn', async () => {
        await game.page.close(); // its lock on the save goes with it
        game = null;
        const seen = [];
        // Closed: the page gets its pagehide and copies at once. Crashed: a killed tab, which gets
        // nothing, so the copy may not have begun, be under way, or be done.
        const ends = [['closed', 0], ['crashed', 0], ['crashed', SAVE_SYNC_MS + 5], ['crashed', SAVE_SYNC_MS + 400]];
        // Each tab opens the garage, checks the wallet it finds, earns coins and ends: the next
        // tab checks what that left.
        const openGarage = async (tab) => {
            const g = await openTouchTab(tab);
            await g.page.send('Page.navigate', { url: server.url });
            await untilMenuRuns(g);
            await g.tap(AT.garage); // the wallet checks what it finds when the garage opens
            const s = await g.until((st) => st.scene === 'garage' && st.walletLoaded, 'the garage\'s wallet', TIMEOUT.scene);
            check(s.walletLoaded.valid, `the wallet's check failed in ${tab}: ${describe(s)}`);
            return { g, stored: s.walletLoaded.stored };
        };
        let { g: tab, stored } = await openGarage('the first writer');
        for (const [how, delayMs] of ends) {
            const before = stored;
            await watchFreeCoinsVideo(tab, before);
            await sleep(delayMs);
            if (how === 'crashed') {
                await tab.page.send('Page.crash').catch(() => {}); // answers with the tab gone
            }
            await tab.page.close();
            ({ g: tab, stored } = await openGarage(`the tab after one ${how} ${delayMs} ms after a save`));
            check(stored === before || stored === before + COINS_FROM_VIDEO,
                `${how} ${delayMs} ms after a save, the wallet holds ${stored}, not ${before} or ${before + COINS_FROM_VIDEO}`);
            seen.push(`${how} at ${delayMs} ms: ${stored === before ? 'old' : 'new'}`);
        }
        await tab.page.close();
        return seen.join(', ');
    });

    await step('without WebGL 2 the page says so in words', async () => {
        const page = await browser.newPage();
        await errors.watch(page, 'no WebGL 2');
        await page.send('Page.addScriptToEvaluateOnNewDocument', {
            source: 'const real = HTMLCanvasElement.prototype.getContext; HTMLCanvasElement.prototype.getContext = ' +
                'function (kind, ...rest) { return kind === "webgl2" ? null : real.call(this, kind, ...rest); };',
        });
        await page.send('Page.navigate', { url: server.url });
        let text = '';
        for (const end = Date.now() + TIMEOUT.short; !text.includes('WebGL 2') && Date.now() < end; await sleep(100)) {
            // The page may still be on its way (no such element yet, or its context replaced).
            text = await page.evaluate('(document.getElementById("error") || {}).innerText || ""').catch(() => '');
        }
        check(text.includes('WebGL 2'), `no words about WebGL 2 on the page: "${text}"`);
        await page.close();
        return text.slice(0, 60) + '...';
    });
}

function summary() {
    console.log('\ntimings:');
    for (const { name, seconds } of timings) {
        console.log(`  ${seconds.toFixed(1).padStart(6)} s  ${name}`);
    }
    for (const scene of ['MainMenu', 'freeRide2']) {
        const seen = fps.fps(scene);
        console.log(`  fps in ${scene}: ${Number.isNaN(seen) ? 'not seen' : seen.toFixed(1)}`);
    }
    if (fps.peakHeap) {
        console.log(`  peak wasm heap: ${(fps.peakHeap / (1024 * 1024)).toFixed(0)} MB (budget ${HEAP_BUDGET_MB} MB)`);
    }
}

function parseArgs(argv) {
    const parsed = { dir: 'build/web', shots: 'build/web-shots' };
    for (let i = 0; i < argv.length; i += 2) {
        const key = { '--dir': 'dir', '--shots': 'shots' }[argv[i]];
        if (!key || argv[i + 1] === undefined) {
            console.error(`unknown or incomplete option ${argv[i]}: use --dir <web build> --shots <folder>`);
            process.exit(2);
        }
        parsed[key] = argv[i + 1];
    }
    return { dir: resolve(parsed.dir), shots: resolve(parsed.shots) };
}

async function finish(code) {
    await browser?.close().catch(() => browser.kill());
    await server?.close();
    process.exit(code);
}

for (const signal of ['SIGINT', 'SIGTERM']) {
    process.on(signal, () => {
        console.error(`\n${signal}: stopping`);
        browser?.kill();
        process.exit(130);
    });
}

const started = Date.now();
let failure = null;
try {
    await run();
} catch (e) {
    failure = e;
    if (game && browser && !browser.closed) {
        await shot('failure.png').catch(() => {});
    }
}
summary();
if (errors.errors.length) {
    console.error(`\npage errors:\n  ${errors.errors.join('\n  ')}`);
}
if (failure) {
    console.error(`\nFAIL: ${failure.message}\nlast status: ${describe(game?.last)}`);
} else if (errors.errors.length) {
    console.error(`\nFAIL: the page reported ${errors.errors.length} errors (listed above)`);
} else {
    console.log(`\nPASS in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}
await finish(failure || errors.errors.length ? 1 : 0);
