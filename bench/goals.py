#!/usr/bin/env python3
"""The speed goals of bench/README.md measured side by side.

Usage: bench/goals.py [BUILD]   (BUILD: the build folder, default "build")
Environment: PROCS (processes, default 5), REPS (repetitions in each, default
3), ONLY (goals whose names hold one of these comma-separated words).

Each benchmark program runs PROCS times, its benchmarks randomly interleaved,
REPS repetitions each; a goal's ratio is taken within each process (a
process's memory placement moves its figures, the same for all it measures)
and the median of those ratios is printed with their range, after the median
wall times of each benchmark with their range and its minor page faults an
iteration (a figure that does not depend on the machine). Goals marked
"alone" compare benchmarks that each run in a process of their own (what else
ran in the process is what they measure). A goal of None is a check: its
figure is printed, nothing is asked of it.

Goals in page faults and memory, taken from a benchmark's counters:
"faults/MiB" (a repeated command: its faults over the mebibytes of level files
it reads, below 1), "faults/2MiB" (a command run once in a fresh process: its
faults, less the FIRST_USE faults of code, stack and libraries used for the
first time that bench/README.md shows it needs, over its peak memory in
pieces of 2 MiB, at most 1) and "peak-files" (the peak memory of a fresh
process less the level files' size, in MiB).
The machine's own price of a page fault and of a mapped read (the probe,
korvane_fault_probe) and the load average are printed before and after.
"""
import json, os, statistics, subprocess, sys, time

BUILD = sys.argv[1] if len(sys.argv) > 1 else 'build'
PROCS = int(os.environ.get('PROCS', '5'))
REPS = int(os.environ.get('REPS', '3'))
K, P, Q, A = 'korvane_bench', 'korvane_paint_bench', 'korvane_print_bench', 'korvane_after_bench'
# (name, goal, binary, measured, baselines summed[, 'alone' | ('counter', name) | kind of a fault or memory goal])
FAULTS_PER_MIB, FAULTS_PER_2MIB, PEAK_OVER_FILES = 'faults/MiB', 'faults/2MiB', 'peak-files'
# The faults a command's first run in a fresh process takes beyond its memory:
# the program's code run for the first time, the stack, libraries loaded on
# first use (bench/first_run_faults.py shows them; at most 53 measured, the
# print plan's).
FIRST_USE = 56
REPEATED = [('SimpleSearch 1x', 'SimpleSearch/1/real_time'), ('SimpleSearch 2x', 'SimpleSearch/2/real_time'),
            ('SimpleSearch 4x', 'SimpleSearch/4/real_time'),
            ('PageNumbersWrite as written', 'BM_PageNumbersWrite/0'), ('PageNumbersWrite read back', 'BM_PageNumbersWrite/1'),
            ('NotPrnLevelLineClear', 'BM_NotPrnLevelLineClear/0'),
            ('RefCapacityCheck', 'RefCapacityCheck/real_time'), ('RefLowerCopy', 'RefLowerCopy/real_time'),
            ('RecalcEveryRecordChanged 1x', 'RecalcEveryRecordChanged/1/real_time'),
            ('RecalcEveryRecordChanged 4x', 'RecalcEveryRecordChanged/4/real_time'),
            ('RecalcFromTopLevel cold', 'RecalcFromTopLevel_Cold'), ('RecalcFromTopLevel warm', 'RecalcFromTopLevel_Warm'),
            ('RecalcFromTopLevelAfterAChange', 'RecalcFromTopLevelAfterAChange')]
FIRST = [('FirstRecalc 1x', 'FirstRecalc/1/iterations:1/manual_time'),
         ('FirstRecalc 2x', 'FirstRecalc/2/iterations:1/manual_time'),
         ('FirstRecalc 4x', 'FirstRecalc/4/iterations:1/manual_time'),
         ('FirstSearch', 'FirstSearch/iterations:1/manual_time'),
         ('FirstPageNumbers', 'FirstPageNumbers/iterations:1/manual_time'),
         ('FirstCapacityCheck', 'FirstCapacityCheck/iterations:1/manual_time'),
         ('FirstLowerCopy', 'FirstLowerCopy/iterations:1/manual_time'),
         ('FirstPrintPlan', 'FirstPrintPlan/iterations:1/manual_time')]
GOALS = [
    ('RecalcEveryRecordChanged 1x', 3, K, 'RecalcEveryRecordChanged/1/real_time', ['RecalcBaseline_ReadWriteLevelFiles/1/real_time']),
    ('RecalcEveryRecordChanged 2x', 3, K, 'RecalcEveryRecordChanged/2/real_time', ['RecalcBaseline_ReadWriteLevelFiles/2/real_time']),
    ('RecalcEveryRecordChanged 4x', 3, K, 'RecalcEveryRecordChanged/4/real_time', ['RecalcBaseline_ReadWriteLevelFiles/4/real_time']),
    ('RecalcFromTopLevel cold', 1.5, K, 'RecalcFromTopLevel_Cold', ['ReadLevelFiles', 'LevelRecalcEverySheet']),
    ('RecalcFromTopLevel warm', 1.5, K, 'RecalcFromTopLevel_Warm', ['LevelRecalcEverySheet']),
    ('RecalcFromTopLevelAfterAChange', 1.5, K, 'RecalcFromTopLevelAfterAChange', ['RecalcBaseline_AfterAChange']),
    ('RecalcEverySheet', 2, K, 'RecalcEverySheet', ['ReadEverySheet']),
    ('ReadEverySheet', 10, K, 'ReadEverySheet', ['ReadEverySheetBaseline_CopyRecords']),
    ('RecalcEquipmentTotals', 1.5, K, 'RecalcEquipmentTotals', ['EquipmentLevelCalc']),
    ('PageNumbersWrite as written', 1.3, K, 'BM_PageNumbersWrite/0', ['BM_PageNumbersBaseline_ReadLevelFiles/0']),
    ('PageNumbersWrite read back', 1.3, K, 'BM_PageNumbersWrite/1', ['BM_PageNumbersBaseline_ReadLevelFiles/1']),
    # What the writes of the page fields cost apart: the numbering that writes
    # them over the one that finds every field right already.
    ('PageNumbersWrite as written / unchanged', None, K, 'BM_PageNumbersWrite/0', ['BM_PageNumbersUnchanged/0']),
    ('PageNumbersWrite read back / unchanged', None, K, 'BM_PageNumbersWrite/1', ['BM_PageNumbersUnchanged/1']),
    ('NotPrnLevelLineClear as written', 1.5, K, 'BM_NotPrnLevelLineClear/0', ['BM_LevelMarksBaseline_ReadLevelFiles/0']),
    ('NotPrnLevelLineClear read back', 1.5, K, 'BM_NotPrnLevelLineClear/1', ['BM_LevelMarksBaseline_ReadLevelFiles/1']),
    ('CommitQuantity', 1.5, K, 'CommitQuantity', ['SheetRedisplayAll']),
    ('ClipboardPaste1000x8/1', 2.5, K, 'BM_ClipboardPaste1000x8/1', ['BM_RowsBaseline_SheetRedisplay']),
    ('SimpleSearch 1x', 1.5, K, 'SimpleSearch/1/real_time', ['GrepCount/1/real_time']),
    ('SimpleSearch 2x', 1.5, K, 'SimpleSearch/2/real_time', ['GrepCount/2/real_time']),
    ('SimpleSearch 4x', 1.5, K, 'SimpleSearch/4/real_time', ['GrepCount/4/real_time']),
    ('SiwakeBuild', 1.5, K, 'BM_SiwakeBuild/real_time', ['BM_SiwakeBaseline_SqliteAndFiles/real_time']),
    ('RefLowerCopy', 2, K, 'RefLowerCopy/real_time', ['ChainsReadAppend/real_time']),
    ('RefCapacityCheck', 1.2, K, 'RefCapacityCheck/real_time', ['ChainsWalk/real_time']),
    ('SheetRepaint', 0.5, P, 'SheetRepaint', ['QTableViewRepaint']),
    ('SheetPaintOnly', None, P, 'SheetPaintOnly', ['QTableViewPaintOnly']),
    ('PrintPlan', 1.5, Q, 'BM_PrintPlan', ['BM_PrintPlanBaseline_ReadLevelFiles']),
    ('RenderPages', 1.5, Q, 'BM_RenderPages', ['BM_RenderBaseline_DrawText']),
    ('WritePdfFile', 1.2, Q, 'BM_WritePdfFile', ['BM_WriteBaseline_NamedFile']),
    ('PrintPlan after the recalculation', 1.2, A, 'PrintPlanAfterRecalc/real_time', ['PrintPlanAlone/real_time'], 'alone'),
    ('Search after the recalculation', 1.2, A, 'SearchAfterRecalc/real_time', ['SearchAlone/real_time'], 'alone'),
    ('Start-up / a minimal Qt window', None, K, 'BM_StartToShownWindow/iterations:20/manual_time', [], ('counter', 'ratio')),
    ('FirstRecalc 1x (fresh process)', 3, K, 'FirstRecalc/1/iterations:1/manual_time', ['FirstRecalcBaseline_PlainIO/1/iterations:1/manual_time']),
    ('FirstRecalc 2x (fresh process)', 3, K, 'FirstRecalc/2/iterations:1/manual_time', ['FirstRecalcBaseline_PlainIO/2/iterations:1/manual_time']),
    ('FirstRecalc 4x (fresh process)', 3, K, 'FirstRecalc/4/iterations:1/manual_time', ['FirstRecalcBaseline_PlainIO/4/iterations:1/manual_time']),
    ('FirstRecalc 1x peak MiB - files', 64, K, 'FirstRecalc/1/iterations:1/manual_time', [], PEAK_OVER_FILES),
    ('FirstRecalc 4x peak MiB - files', 64, K, 'FirstRecalc/4/iterations:1/manual_time', [], PEAK_OVER_FILES),
] + [(name + ' faults/MiB', 1, K, bench, [], FAULTS_PER_MIB) for name, bench in REPEATED] + [
    ('PrintPlan faults/MiB', 1, Q, 'BM_PrintPlan', [], FAULTS_PER_MIB),
    ('PrintPlan after the recalc faults/MiB', 1, A, 'PrintPlanAfterRecalc/real_time', [], FAULTS_PER_MIB),
    ('Search after the recalc faults/MiB', 1, A, 'SearchAfterRecalc/real_time', [], FAULTS_PER_MIB),
] + [(name + f' faults-{FIRST_USE}/2MiB', 1, K, bench, [], FAULTS_PER_2MIB) for name, bench in FIRST]
KINDS = (FAULTS_PER_MIB, FAULTS_PER_2MIB, PEAK_OVER_FILES)
only = os.environ.get('ONLY')
if only: GOALS = [g for g in GOALS if any(o in g[0] for o in only.split(','))]


def base(name):
    """The benchmark's name as registered (without the suffixes of its timing)."""
    for suffix in ('/real_time', '/manual_time', '/iterations:20', '/iterations:1'):
        name = name.replace(suffix, '')
    return name


def alone(g):
    return len(g) >= 6 and g[5] == 'alone'


def machine():
    """The load average and the probe's prices of a page fault and of a mapped read."""
    probe = subprocess.run([os.path.join(BUILD, 'bench', 'korvane_fault_probe')], capture_output=True, text=True)
    with open('/proc/loadavg') as f:
        load = ' '.join(f.read().split()[:3])
    return f"load average {load}\n" + probe.stdout.strip()


def run(binary, names):
    filt = '^(' + '|'.join(sorted(set(base(n) for n in names))) + ')(/iterations:20|/iterations:1)?(/real_time|/manual_time)?$'
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    out = subprocess.run([os.path.join(BUILD, 'bench', binary), '--benchmark_filter=' + filt,
                          '--benchmark_repetitions=%d' % REPS, '--benchmark_enable_random_interleaving=true',
                          '--benchmark_format=json'],
                         capture_output=True, text=True, env=env)
    try:
        benchmarks = json.loads(out.stdout)['benchmarks']
    except ValueError:
        print(f"{binary} {filt}: ended with {out.returncode} before its report:\n{out.stderr[-2000:]}", file=sys.stderr)
        return {}
    medians = {b['run_name']: b for b in benchmarks if b.get('aggregate_name') == 'median'}
    # One repetition (REPS=1) has no aggregates: its runs stand for themselves.
    return medians or {b['run_name']: b for b in benchmarks if b.get('run_type') == 'iteration'}


print(time.strftime('%Y-%m-%d %H:%M:%S'), machine(), sep='\n', flush=True)
results = {g[0]: [] for g in GOALS}
times = {}
alone_names = {n for g in GOALS if alone(g) for n in [g[3]] + g[4]}
for p in range(PROCS):
    for binary in sorted({g[2] for g in GOALS}):
        gs = [g for g in GOALS if g[2] == binary]
        together = [g for g in gs if not alone(g) and g[3] not in alone_names]
        med = run(binary, [n for g in together for n in [g[3]] + g[4]]) if together else {}
        for g in gs:
            if alone(g):
                for n in [g[3]] + g[4]: med.update(run(binary, [n]))
        # A benchmark of an "alone" goal is measured in a process of its own:
        # its fault goals read that run.
        for k, v in med.items(): times.setdefault(k, []).append(v)
        for g in gs:
            if g[3] not in med or any(b not in med for b in g[4]):
                continue
            m = med[g[3]]
            kind = g[5] if len(g) >= 6 else None
            if kind == FAULTS_PER_MIB:
                if 'faults' in m and m.get('level_MiB'): results[g[0]].append(m['faults'] / m['level_MiB'])
            elif kind == FAULTS_PER_2MIB:
                if 'faults' in m and m.get('peak_MiB'):
                    results[g[0]].append(max(m['faults'] - FIRST_USE, 0) / (m['peak_MiB'] / 2))
            elif kind == PEAK_OVER_FILES:
                if 'peak_MiB' in m: results[g[0]].append(m['peak_MiB'] - m['level_MiB'])
            elif isinstance(kind, tuple):
                if kind[1] in m: results[g[0]].append(m[kind[1]])
            elif g[4]:
                results[g[0]].append(m['real_time'] / sum(med[b]['real_time'] for b in g[4]))
for k, v in sorted(times.items()):
    w = [x['real_time'] for x in v]
    c = [x['cpu_time'] for x in v]
    f = [x['faults'] for x in v if 'faults' in x]
    faults = f" faults {statistics.median(f):9.1f}" if f else ''
    peak = [x['peak_MiB'] for x in v if 'peak_MiB' in x]
    peak = f" peak {statistics.median(peak):.1f} MiB" if peak else ''
    print(f"{k:55s} wall {statistics.median(w):9.3f} ({min(w):.3f}-{max(w):.3f}) "
          f"cpu {statistics.median(c):9.3f} {v[0]['time_unit']}{faults}{peak}")
print()
for g in GOALS:
    r = results[g[0]]
    if not r:
        print(f"{g[0]:40s} goal {g[1]!s:<4} NOT MEASURED")
        continue
    m = statistics.median(r)
    kind = g[5] if len(g) >= 6 else None
    # Fewer than one fault a mebibyte; every other goal at most its figure.
    held = m < g[1] if kind == FAULTS_PER_MIB else m <= g[1] if g[1] is not None else None
    verdict = 'check' if held is None else 'holds' if held else 'MISSED'
    print(f"{g[0]:40s} goal {g[1]!s:<4} {'value' if kind in KINDS else 'ratio'} {m:.2f} ({min(r):.2f}-{max(r):.2f}) {verdict}")
print()
print(time.strftime('%Y-%m-%d %H:%M:%S'), machine(), sep='\n')
