#!/usr/bin/env python3
"""Runs every benchmark in its own process and prints one table.

house_frame runs 5 times per size, sizes interleaved, each run its own process; the table gives
the median, min and max frames per second with the counters of the median run.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

BUILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "release", "bench")
HOUSE_SIZES = ["50/20", "1000/200", "10000/2000"]
RUNS = 5


def run_json(binary, extra):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        result = subprocess.run([binary, f"--benchmark_out={path}", "--benchmark_out_format=json"] + extra,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        with open(path) as handle:
            data = json.load(handle)
        return result.returncode, result.stderr, data.get("benchmarks", [])
    finally:
        os.unlink(path)


def house_frame(failed):
    binary = os.path.join(BUILD, "bench_house")
    runs = {size: [] for size in HOUSE_SIZES}
    for _ in range(RUNS):
        for size in HOUSE_SIZES:
            code, err, results = run_json(binary, [f"--benchmark_filter=^house_frame/{size}/"])
            if code != 0:
                failed.append(f"house_frame/{size}: {err.strip()}")
            runs[size].extend(r for r in results if not r.get("error_occurred"))
    print(f"{'benchmark':<28}{'fps median':>12}{'min':>10}{'max':>10}{'setup ms':>10}{'RSS MiB':>9}"
          f"{'allocs/frame':>14}  counters")
    for size in HOUSE_SIZES:
        results = sorted(runs[size], key=lambda r: r["fps"])
        if not results:
            print(f"house_frame/{size:<16} failed")
            continue
        median = results[len(results) // 2]
        keys = ["checksum", "zone_entries", "zone_exits", "rays", "ray_hits", "focus_frames", "path_queries",
                "empty_paths", "walked_m", "catches", "physics_steps"]
        counters = " ".join(f"{k}={median[k]:.0f}" if k != "walked_m" else f"{k}={median[k]:.2f}" for k in keys)
        fps = [r["fps"] for r in results]
        print(f"house_frame/{size:<16}{statistics.median(fps):>12.0f}{min(fps):>10.0f}{max(fps):>10.0f}"
              f"{median['setup_ms']:>10.1f}{median['peak_rss_mb']:>9.1f}{median['allocs_per_frame']:>14.2f}  {counters}")


def others(failed):
    for name in sorted(os.listdir(BUILD)):
        if not name.startswith("bench_") or name == "bench_house":
            continue
        code, err, results = run_json(os.path.join(BUILD, name), [])
        if code != 0:
            failed.append(f"{name}: {err.strip()}")
        for r in results:
            extra = " ".join(f"{k}={v:.4g}" for k, v in r.items()
                             if isinstance(v, float) and k not in ("real_time", "cpu_time", "iterations"))
            print(f"{r['name']:<44}{r['real_time']:>12.3f} {r['time_unit']:<3} {extra}")


def main():
    failed = []
    house_frame(failed)
    print()
    others(failed)
    for failure in failed:
        print("FAILED", failure, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
