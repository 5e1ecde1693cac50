// CPU ticks (user + system) of the chromium this process started (its
// processes descend from this one) by their --type (the browser itself has
// none), and of all of them: for the figures the browser test and
// idle_figures.mjs report.
import { readdirSync, readFileSync } from 'node:fs';

export const ticksPerSecond = 100;
export const chromiumTicks = () => {
  const root = process.pid;
  const procs = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const type = (cmd.match(/--type=([a-z-]+)/) ?? [null, 'browser'])[1];
      procs.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), type });
    } catch { /* gone */ }
  }
  const ours = (pid) => { for (let p = pid; p > 1; p = procs.get(p)?.ppid ?? 0) if (p === root) return true; return false; };
  const sums = { all: 0 };
  for (const [pid, p] of procs) {
    if (pid === root || !ours(pid)) continue;
    sums[p.type] = (sums[p.type] ?? 0) + p.ticks;
    sums.all += p.ticks;
  }
  return sums;
};
