// The browser test's view of the game page: its status() polled until a condition holds (waiting
// on frames, not on fixed sleeps, since software WebGL may run the city at a few frames a second),
// touches on the emulated touch screen, the page's errors gathered for the final verdict, and the
// frame rate seen in each scene.
import { sleep } from './cdp.mjs';

const POLL_MS = 50;

// Frames per second per scene, from every status sample: a run of samples ends when the scene
// changes, the page hides or reloads (the frame counter restarts).
export class FpsMeter {
    constructor() {
        this.runs = new Map(); // scene -> {frames, seconds}
        this.last = null;
    }

    sample(status, at) {
        this.peakHeap = Math.max(this.peakHeap || 0, status.heapBytes || 0); // the wasm heap only grows
        const last = this.last;
        this.last = status.hidden ? null : { scene: status.scene, frame: status.frame, at };
        if (!last || status.hidden || last.scene !== status.scene || status.frame < last.frame) {
            return;
        }
        const run = this.runs.get(status.scene) || { frames: 0, seconds: 0 };
        run.frames += status.frame - last.frame;
        run.seconds += (at - last.at) / 1000;
        this.runs.set(status.scene, run);
    }

    fps(scene) {
        const run = this.runs.get(scene);
        return run && run.seconds > 0 ? run.frames / run.seconds : NaN;
    }
}

// Console errors, exceptions and error log entries of every watched tab.
export class ErrorLog {
    constructor() {
        this.errors = [];
    }

    async watch(page, tab) {
        const add = (text) => this.errors.push(`[${tab}] ${text}`);
        page.on('Runtime.consoleAPICalled', (e) => {
            if (e.type === 'error' || e.type === 'assert') {
                add(`console.${e.type}: ${e.args.map((a) => a.value ?? a.description ?? a.type).join(' ')}`);
            }
        });
        page.on('Runtime.exceptionThrown', (e) => {
            const d = e.exceptionDetails;
            add(`exception: ${d.exception?.description || d.text} (${d.url || 'page'}:${d.lineNumber})`);
        });
        page.on('Log.entryAdded', ({ entry }) => {
            if (entry.level === 'error') {
                add(`log ${entry.source}: ${entry.text}${entry.url ? ` (${entry.url})` : ''}`);
            }
        });
        await Promise.all(['Runtime.enable', 'Log.enable', 'Page.enable'].map((m) => page.send(m)));
    }
}

const STATUS_EXPRESSION = `(() => {
    const bt = window.blocktown;
    if (!bt || typeof bt.status !== 'function') return { status: null, error: bt && bt.error || null };
    try { return { status: bt.status(), error: bt.error || null }; }
    catch (e) { return { status: null, error: 'status() threw: ' + e }; }
})()`;

const NAVIGATING = /navigated or closed|Cannot find context|Execution context was destroyed|context with specified id/;

export class GamePage {
    constructor(page, fps) {
        this.page = page;
        this.fps = fps;
        this.last = null; // the latest status seen, for failure messages
    }

    // The game's status now; throws at once if the page reports a fatal error.
    async status() {
        let answer;
        try {
            answer = await this.page.evaluate(STATUS_EXPRESSION);
        } catch (e) {
            // A reload or navigation in progress takes the page's context away for a moment.
            if (NAVIGATING.test(e.message)) {
                return null;
            }
            throw e;
        }
        const { status, error } = answer;
        if (error) {
            throw new Error(`the page reports a fatal error: ${error}`);
        }
        if (status) {
            this.last = status;
            this.fps?.sample(status, Date.now());
        }
        return status;
    }

    // Polls until condition(status) holds; returns that status.
    async until(condition, what, timeoutMs) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const status = await this.status();
            if (status && condition(status)) {
                return status;
            }
            if (Date.now() > end) {
                const last = describe(this.last);
                throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; last status: ${last}`);
            }
            await sleep(POLL_MS);
        }
    }

    // Waits until `count` more frames have run.
    async frames(count, timeoutMs = 60000) {
        const start = (await this.until(() => true, 'the game status', timeoutMs)).frame;
        return this.until((s) => s.frame >= start + count, `${count} frames after frame ${start}`, timeoutMs);
    }

    async saved(key) {
        return this.page.evaluate(`window.blocktown.saved(${JSON.stringify(key)})`);
    }

    // Touch points are {x, y, id} in CSS pixels; touchStart and touchMove list every finger that
    // is down, and touchEnd lifts them all.
    touch(type, points = []) {
        const touchPoints = points.map(({ x, y, id }) => ({ x, y, id }));
        return this.page.send('Input.dispatchTouchEvent', { type, touchPoints });
    }

    // One finger down at a point, held over a few frames so the game's input poll sees the press.
    async tap(point, holdFrames = 2) {
        await this.touch('touchStart', [{ ...point, id: 0 }]);
        await this.frames(holdFrames);
        await this.touch('touchEnd');
        await this.frames(1);
    }
}

export function describe(status) {
    if (!status) {
        return 'none (window.blocktown.status() not there yet)';
    }
    return Object.entries(status)
        .map(([k, v]) => `${k}=${typeof v === 'number' && !Number.isInteger(v) ? v.toFixed(2) : v}`)
        .join(' ');
}
