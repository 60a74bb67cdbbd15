// The browser build's budgets, measured in this machine's headless Chromium (software WebGL2):
// the city's logic benchmark as WebAssembly against the native one, the main menu's first frame
// after page load, frames per second in the menu, the town and the city at 960x540, and the
// peak wasm heap. Run by scripts/web-bench, which builds what it needs:
//
//   node bench/web/web-bench.mjs --native build/release/bench/bench_city --bench-dir build/web-bench
//        --game-dir build/web [--k 10] [--seconds 10]
import { execFileSync } from 'node:child_process';
import { launch, sleep } from '../../tests/web/cdp.mjs';
import { startServer } from '../../tests/web/serve.mjs';

const BUDGET = { wasmOverNative: 2.0, firstMenuFrameS: 3.0, heapMB: 256 };
const LOGO_HOLD_S = 3; // "init"'s ScreenFader showLogoDelay (tools/scenes/make_scenes.py)
const opts = { k: '10', seconds: 10 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) opts[argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase())] = argv[i + 1];
opts.seconds = Number(opts.seconds);

const p50 = (text) => Number(/frame_ms ([\d.]+)/.exec(text)?.[1]);
const rows = [];
const row = (what, value, budget, ok) => rows.push({ what, value, budget: budget ?? '', ok: ok === undefined ? '' : ok ? 'ok' : 'OVER' });

let browser = null;
const servers = [];
try {
    const native = execFileSync(opts.native, [opts.k], { encoding: 'utf8', env: { ...process.env, BT_CONTENT_DIR: 'content' } });
    const nativeMs = p50(native);

    browser = await launch({ width: 960, height: 540 });
    const bench = await startServer({ dir: opts.benchDir });
    servers.push(bench);
    const benchPage = await browser.newPage(`${bench.url}bench.html?k=${opts.k}`);
    const started = Date.now();
    while (!(await benchPage.evaluate('window.benchDone === true'))) {
        if (Date.now() - started > 600000) throw new Error('the wasm benchmark did not finish in 10 minutes');
        await sleep(500);
    }
    const wasmMs = p50((await benchPage.evaluate('window.benchLines.join("\\n")')) || '');
    await benchPage.close();
    row(`city logic k=${opts.k}, native p50`, `${nativeMs.toFixed(2)} ms`);
    row(`city logic k=${opts.k}, wasm p50`, `${wasmMs.toFixed(2)} ms`);
    const ratio = wasmMs / nativeMs;
    row('wasm / native', ratio.toFixed(2), `<= ${BUDGET.wasmOverNative}`, ratio <= BUDGET.wasmOverNative);

    const game = await startServer({ dir: opts.gameDir });
    servers.push(game);
    let heap = 0;
    const status = async (page) => {
        const s = await page.evaluate('window.blocktown && window.blocktown.status ? window.blocktown.status() : {}');
        heap = Math.max(heap, s.heapBytes || 0);
        return s;
    };
    const until = async (page, test, what, ms = 120000) => {
        const t0 = Date.now();
        for (;;) {
            const s = await status(page);
            if (test(s)) return s;
            if (Date.now() - t0 > ms) throw new Error(`waited ${ms / 1000} s for ${what}; last status ${JSON.stringify(s)}`);
            await sleep(20);
        }
    };
    const fps = async (page, scene) => {
        const a = await until(page, (s) => s.scene === scene && s.frame > 0, `scene ${scene}`);
        await sleep(2000); // past the scene's first frames
        const b = await status(page);
        const t0 = Date.now();
        await sleep(opts.seconds * 1000);
        const c = await status(page);
        void a;
        return (c.frame - b.frame) / ((Date.now() - t0) / 1000);
    };

    const menuPage = await browser.newPage('about:blank');
    await menuPage.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 1, mobile: false });
    const loadStart = Date.now();
    await menuPage.send('Page.navigate', { url: `${game.url}index.html` });
    await until(menuPage, (s) => s.frame > 0, 'the first frame');
    const firstS = (Date.now() - loadStart) / 1000;
    await until(menuPage, (s) => s.scene === 'MainMenu' && s.frame > 0, 'the main menu');
    const menuS = (Date.now() - loadStart) / 1000;
    row('page load to the first frame (the logo)', `${firstS.toFixed(2)} s`);
    // The logo scene comes first by design (a few seconds of fade); the menu's own first frame
    // is what the player waits for after it, so the page's load to the logo is shown as well.
    row('page load to the main menu (logo included)', `${menuS.toFixed(2)} s`);
    // The start-up scene holds its logo for LOGO_HOLD_S by design before it loads the menu; the
    // budget is for the waiting the page and the game add.
    const waited = menuS - LOGO_HOLD_S;
    row(`the same without the logo's ${LOGO_HOLD_S} s hold`, `${waited.toFixed(2)} s`, `<= ${BUDGET.firstMenuFrameS} s`,
        waited <= BUDGET.firstMenuFrameS);
    row('fps, main menu', (await fps(menuPage, 'MainMenu')).toFixed(1));
    await menuPage.close();

    for (const scene of ['town', 'freeRide2']) {
        const page = await browser.newPage('about:blank');
        await page.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 1, mobile: false });
        await page.send('Page.navigate', { url: `${game.url}index.html?arg=--scene&arg=${scene}` });
        row(`fps, ${scene}`, (await fps(page, scene)).toFixed(1));
        await page.close();
    }
    const heapMB = heap / (1024 * 1024);
    row('peak wasm heap', `${heapMB.toFixed(0)} MB`, `<= ${BUDGET.heapMB} MB`, heapMB <= BUDGET.heapMB);
} finally {
    browser?.kill();
    for (const s of servers) await s.close();
}
const width = Math.max(...rows.map((r) => r.what.length));
for (const r of rows) console.log(`${r.what.padEnd(width)}  ${String(r.value).padStart(10)}  ${r.budget.padEnd(12)} ${r.ok}`);
process.exit(rows.some((r) => r.ok === 'OVER') ? 1 : 0);
