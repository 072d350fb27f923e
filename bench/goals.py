#!/usr/bin/env python3
"""The speed goals of bench/README.md measured side by side.

Usage: bench/goals.py [BUILD]   (BUILD: the build folder, default "build")
Environment: PROCS (processes, default 5), REPS (repetitions in each, default
3), ONLY (goals whose names hold one of these comma-separated words).

Each benchmark program runs PROCS times, its benchmarks randomly interleaved,
REPS repetitions each; a goal's ratio is taken within each process (a
process's memory placement moves its figures, the same for all it measures)
and the median of those ratios is printed with their range, after the median
wall times of each benchmark with their range. Goals marked "alone" compare
benchmarks that each run in a process of their own (what else ran in the
process is what they measure). A goal of None is a check: its figure is
printed, nothing is asked of it.
"""
import json, os, statistics, subprocess, sys

BUILD = sys.argv[1] if len(sys.argv) > 1 else 'build'
PROCS = int(os.environ.get('PROCS', '5'))
REPS = int(os.environ.get('REPS', '3'))
K, P, Q, A = 'korvane_bench', 'korvane_paint_bench', 'korvane_print_bench', 'korvane_after_bench'
# (name, goal, binary, measured, baselines summed[, 'alone' | ('counter', name)])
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
    ('PrintPlan after the recalculation', 1.2, A, 'PrintPlanAfterRecalc/real_time', ['PrintPlanAlone/real_time'], 'alone'),
    ('Search after the recalculation', 1.2, A, 'SearchAfterRecalc/real_time', ['SearchAlone/real_time'], 'alone'),
    ('Start-up / a minimal Qt window', None, K, 'BM_StartToShownWindow/iterations:20/manual_time', [], ('counter', 'ratio')),
]
only = os.environ.get('ONLY')
if only: GOALS = [g for g in GOALS if any(o in g[0] for o in only.split(','))]


def base(name):
    """The benchmark's name as registered (without the suffixes of its timing)."""
    for suffix in ('/real_time', '/manual_time', '/iterations:20'):
        name = name.replace(suffix, '')
    return name


def run(binary, names):
    filt = '^(' + '|'.join(sorted(set(base(n) for n in names))) + ')(/iterations:20)?(/real_time|/manual_time)?$'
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
    return {b['run_name']: b for b in benchmarks if b.get('aggregate_name') == 'median'}


results = {g[0]: [] for g in GOALS}
times = {}
for p in range(PROCS):
    for binary in sorted({g[2] for g in GOALS}):
        gs = [g for g in GOALS if g[2] == binary]
        together = [g for g in gs if len(g) < 6 or g[5] != 'alone']
        med = run(binary, [n for g in together for n in [g[3]] + g[4]]) if together else {}
        for g in gs:
            if len(g) >= 6 and g[5] == 'alone':
                for n in [g[3]] + g[4]: med.update(run(binary, [n]))
        for k, v in med.items(): times.setdefault(k, []).append(v)
        for g in gs:
            if g[3] not in med or any(b not in med for b in g[4]) or (len(g) < 6 and not g[4]):
                continue
            if len(g) >= 6 and isinstance(g[5], tuple):
                if g[5][1] in med[g[3]]: results[g[0]].append(med[g[3]][g[5][1]])
            else:
                results[g[0]].append(med[g[3]]['real_time'] / sum(med[b]['real_time'] for b in g[4]))
for k, v in sorted(times.items()):
    w = [x['real_time'] for x in v]
    c = [x['cpu_time'] for x in v]
    print(f"{k:55s} wall {statistics.median(w):9.3f} ({min(w):.3f}-{max(w):.3f}) "
          f"cpu {statistics.median(c):9.3f} {v[0]['time_unit']}")
print()
for g in GOALS:
    r = results[g[0]]
    if not r:
        print(f"{g[0]:35s} goal {g[1]!s:<4} NOT MEASURED")
        continue
    m = statistics.median(r)
    verdict = 'check' if g[1] is None else 'holds' if m <= g[1] else 'MISSED'
    print(f"{g[0]:35s} goal {g[1]!s:<4} ratio {m:.2f} ({min(r):.2f}-{max(r):.2f}) {verdict}")
