#!/usr/bin/env python3
"""The speed goals of bench/README.md measured side by side.

Usage: bench/goals.py [BUILD]   (BUILD: the build folder, default "build")
Environment: PROCS (processes, default 5), ONLY (goals whose names hold one
of these comma-separated words).

Each benchmark program runs PROCS times, three repetitions each; a goal's
ratio is taken within each process (a process's memory placement moves its
figures, the same for all it measures) and the median of those ratios is
printed with their range, after the median times of each benchmark.
"""
import json, os, statistics, subprocess, sys

BUILD = sys.argv[1] if len(sys.argv) > 1 else 'build'
PROCS = int(os.environ.get('PROCS', '5'))
GOALS = [  # (name, goal, binary, measured, baselines summed)
    ('RecalcFromTopLevel', 1.5, 'korvane_bench', 'RecalcFromTopLevel', ['ReadLevelFiles', 'LevelRecalcEverySheet']),
    ('RecalcFromTopLevelAfterAChange', 1.5, 'korvane_bench', 'RecalcFromTopLevelAfterAChange', ['ReadLevelFiles', 'LevelRecalcEverySheet']),
    ('RecalcEverySheet', 2, 'korvane_bench', 'RecalcEverySheet', ['ReadEverySheet']),
    ('ReadEverySheet', 10, 'korvane_bench', 'ReadEverySheet', ['ReadEverySheetBaseline_CopyRecords']),
    ('RecalcEquipmentTotals', 1.5, 'korvane_bench', 'RecalcEquipmentTotals', ['EquipmentLevelCalc']),
    ('PageNumbersWrite as written', 1.5, 'korvane_bench', 'BM_PageNumbersWrite/0', ['BM_PageNumbersBaseline_ReadLevelFiles/0']),
    ('PageNumbersWrite read back', 1.5, 'korvane_bench', 'BM_PageNumbersWrite/1', ['BM_PageNumbersBaseline_ReadLevelFiles/1']),
    ('NotPrnLevelLineClear as written', 1.5, 'korvane_bench', 'BM_NotPrnLevelLineClear/0', ['BM_LevelMarksBaseline_ReadLevelFiles/0']),
    ('NotPrnLevelLineClear read back', 1.5, 'korvane_bench', 'BM_NotPrnLevelLineClear/1', ['BM_LevelMarksBaseline_ReadLevelFiles/1']),
    ('CommitQuantity', 1.5, 'korvane_bench', 'CommitQuantity', ['SheetRedisplayAll']),
    ('ClipboardPaste1000x8/1', 3, 'korvane_bench', 'BM_ClipboardPaste1000x8/1', ['BM_RowsBaseline_SheetRedisplay']),
    ('SheetRepaint', 0.5, 'korvane_paint_bench', 'SheetRepaint', ['QTableViewRepaint']),
]
only = os.environ.get('ONLY')
if only: GOALS = [g for g in GOALS if any(o in g[0] for o in only.split(','))]

def run(binary, names):
    filt = '^(' + '|'.join(sorted(set(names))) + ')$'
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    out = subprocess.run([os.path.join(BUILD, 'bench', binary), '--benchmark_filter=' + filt,
                          '--benchmark_repetitions=3', '--benchmark_format=json'],
                         capture_output=True, text=True, env=env).stdout
    return {b['run_name']: (b['real_time'], b['cpu_time'], b['time_unit'])
            for b in json.loads(out)['benchmarks'] if b.get('aggregate_name') == 'median'}

results = {g[0]: [] for g in GOALS}
times = {}
for p in range(PROCS):
    for binary in sorted({g[2] for g in GOALS}):
        gs = [g for g in GOALS if g[2] == binary]
        med = run(binary, [n for g in gs for n in [g[3]] + g[4]])
        for k, v in med.items(): times.setdefault(k, []).append(v)
        for g in gs:
            results[g[0]].append(med[g[3]][0] / sum(med[b][0] for b in g[4]))
for k, v in sorted(times.items()):
    print(f"{k:45s} wall {statistics.median(x[0] for x in v):8.3f} cpu {statistics.median(x[1] for x in v):8.3f} {v[0][2]}")
print()
for g in GOALS:
    r = results[g[0]]
    m = statistics.median(r)
    print(f"{g[0]:35s} goal {g[1]:<4} ratio {m:.2f} ({min(r):.2f}-{max(r):.2f}) {'holds' if m <= g[1] else 'MISSED'}")
