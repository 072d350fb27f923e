#!/usr/bin/env python3
"""Where the page faults of a command's first run in a fresh process fall.

Usage: bench/first_run_faults.py [BUILD] BENCHMARK...
(BUILD: the build folder, default "build"; BENCHMARK: a benchmark of
first_run_bench.cpp, such as FirstRecalc/1 or FirstSearch.)

Runs the benchmark once under `perf record` (every minor fault, with its
address, in the fresh process too); the fresh process (korvane_first_run)
writes the run's start and end and its memory map at its end
(KV_FIRST_RUN_MAPS). The faults taken between the run's start and end are
sorted by the memory they fell in: the heap (2 MiB pages where the system
offers them, core/kept_memory.h), other anonymous memory, the stack, the
program's own code and data, and each library (code run for the first time,
libraries loaded on first use). Needs perf.
"""
import collections, os, re, shutil, subprocess, sys, tempfile

args = sys.argv[1:]
build = args.pop(0) if args and os.path.isdir(args[0]) else 'build'
if not args:
    sys.exit(__doc__)
program = os.path.realpath(os.path.join(build, 'bench', 'korvane_first_run'))
for bench in args:
    work = tempfile.mkdtemp(prefix='kvfaults-')
    try:
        maps = os.path.join(work, 'maps')
        data = os.path.join(work, 'perf.data')
        env = dict(os.environ, KV_FIRST_RUN_MAPS=maps, QT_QPA_PLATFORM='offscreen')
        subprocess.run(['perf', 'record', '-q', '-k', 'CLOCK_MONOTONIC', '-e', 'minor-faults', '-c', '1', '-d',
                        '-o', data, os.path.join(build, 'bench', 'korvane_bench'),
                        '--benchmark_filter=^' + bench + '/', '--benchmark_format=json'],
                       env=env, check=True, capture_output=True)
        with open(maps) as f:
            pid, faults, start, end = f.readline().split()
            pid, faults, start, end = int(pid), int(faults), float(start), float(end)
            regions = []
            for line in f:
                parts = line.split()
                lo, hi = (int(x, 16) for x in parts[0].split('-'))
                regions.append((lo, hi, parts[5] if len(parts) > 5 else ''))
        script = subprocess.run(['perf', 'script', '-i', data, '-F', 'pid,time,addr'], check=True,
                                capture_output=True, text=True).stdout
        kinds = collections.Counter()
        for line in script.splitlines():
            m = re.match(r'\s*(\d+)\s+([\d.]+):\s+([0-9a-f]+)', line)
            if not m or int(m.group(1)) != pid or not start <= float(m.group(2)) <= end:
                continue
            addr = int(m.group(3), 16)
            name = next((n for lo, hi, n in regions if lo <= addr < hi), None)
            if name is None:
                kind = 'memory no longer mapped at the end'
            elif name == '[heap]':
                kind = 'heap'
            elif name == '[stack]':
                kind = 'stack'
            elif name == '':
                kind = 'other anonymous memory'
            elif os.path.realpath(name) == program:
                kind = "the program's own code and data"
            else:
                kind = 'library ' + os.path.basename(name)
            kinds[kind] += 1
        print(f"{bench}: {faults} faults in the run, {sum(kinds.values())} of them seen by perf")
        for kind, n in kinds.most_common():
            print(f"  {n:5d}  {kind}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
