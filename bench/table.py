#!/usr/bin/env python3
"""Reads the benchmarks' JSON files from one run and prints every figure
beside its peer from the same run: ours, the peer, ours / peer, the target and
whether it holds."""
import json
import os
import re
import sys

# What Google Benchmark appends to a benchmark's name for how it was run.
RUN_PARTS = re.compile(r"/(repeats:\d+|iterations:\d+|min_time:[^/]+|real_time|manual_time)(?=/|$)")

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# figure, program, our benchmark, the peer's benchmark, the figure read
# (None: the time; else a counter), target: ("ratio", most) for ours / peer,
# ("below", seconds or MiB) for ours alone, or ("over peer", most) for what
# ours costs beyond the peer.
ROWS = [
    ("render, in process", "render_bench", "BM_RenderInProcess", "BM_ChromiumInnerText", None, ("ratio", 0.10)),
    ("render, through the helper", "render_bench", "BM_RenderThroughHelper", "BM_ChromiumInnerText", None, None),
    ("store presence, exact name", "store_bench", "BM_PresenceStoredExact", "BM_PeerStat", None, None),
    ("store presence, other case", "store_bench", "BM_PresenceStoredOtherCase", "BM_PeerStat", None, None),
    ("store presence, absent", "store_bench", "BM_PresenceAbsent", "BM_PeerStat", None, None),
    ("store load", "store_bench", "BM_LoadStored", "BM_PeerStat", None, None),
    ("extractor, text cut (300 KB)", "extract_bench", "TextCut/lyrics007", None, None, None),
    ("extractor, markup cut (300 KB)", "extract_bench", "MarkupCut/lyricscafe", None, None, None),
    ("extractor, raw markup cut (300 KB)", "extract_bench", "RawMarkupCut/lyricsstyle", None, None, None),
    ("extractor, whole page (300 KB)", "extract_bench", "WholePage/azlyrics", None, None, None),
    ("poll, 200 windows, player running, no WM list", "poll_bench", "BM_PollTick_RootChildren",
     "BM_PeerXRoundTrip", None, ("below", 1e-3)),
    ("poll, 200 windows, player running", "poll_bench", "BM_PollTick_ClientList", "BM_PeerXRoundTrip", None,
     ("below", 1e-3)),
    ("poll, 200 windows, player not running", "poll_bench", "BM_PollTick_PlayerNotRunning", "BM_PeerXRoundTrip",
     None, ("below", 0.3e-3)),
    ("poll, Wine player, no WM list", "poll_bench", "BM_PollTick_WineRootChildren", "BM_PeerXRoundTrip", None,
     ("below", 1e-3)),
    ("poll, Wine player", "poll_bench", "BM_PollTick_WineClientList", "BM_PeerXRoundTrip", None, ("below", 1e-3)),
    ("poll, MPRIS, three players", "poll_bench", "BM_PollTick_MprisThreePlayers", "BM_PeerDBusRoundTrip", None,
     ("below", 0.5e-3)),
    ("song change to lyrics shown, stored song", "walk_bench", "BM_SongChangeToStoredLyrics",
     "BM_PeerReadStoredFile", None, None),
    ("song change to lyrics shown, LRCLIB hit", "walk_bench", "BM_SongChangeToLrclibLyrics", None, None, None),
    ("song change to lyrics shown, web search", "walk_bench", "BM_SongChangeToWebSearchLyrics", None, None,
     None),
    ("results page to lyrics shown, 10 failing links first", "walk_bench", "BM_WalkToLyrics", None, None, None),
    ("results page to lyrics shown, five stalling links first (2 s time-out)", "walk_bench",
     "BM_FiveStallingLinksFirst/1", "BM_FiveStallingLinksFirst/0", None, None),
    ("start-up to first paint", "startup_bench", "BM_StartUpToPaintedWindow", "BM_PeerBareWindowStartUp", None,
     ("ratio", 1.15)),
    ("resident memory after start (RSS, MiB)", "startup_bench", "BM_StartUpToPaintedWindow",
     "BM_PeerBareWindowStartUp", "resident_MiB", ("ratio", 1.10)),
    ("unique memory after start (USS, MiB)", "startup_bench", "BM_StartUpToPaintedWindow",
     "BM_PeerBareWindowStartUp", "unique_MiB", None),
    ("idle 60 s, no player: CPU (% of a core)", "idle_bench", "BM_IdleWindow_NoPlayer", "BM_PeerBareWindowIdle",
     "cpu_percent_of_a_core", None),
    ("idle 60 s, no player: RSS (MiB)", "idle_bench", "BM_IdleWindow_NoPlayer", "BM_PeerBareWindowIdle",
     "resident_MiB", ("ratio", 1.10)),
    ("idle 60 s, no player: USS (MiB)", "idle_bench", "BM_IdleWindow_NoPlayer", "BM_PeerBareWindowIdle",
     "unique_MiB", None),
    ("idle 60 s, player playing: CPU (% of a core)", "idle_bench", "BM_IdleWindow_PlayerPlaying",
     "BM_PeerBareWindowIdle", "cpu_percent_of_a_core", None),
    ("idle 60 s, player playing: RSS (MiB)", "idle_bench", "BM_IdleWindow_PlayerPlaying", "BM_PeerBareWindowIdle",
     "resident_MiB", ("ratio", 1.10)),
    ("idle 60 s, player playing: USS (MiB)", "idle_bench", "BM_IdleWindow_PlayerPlaying", "BM_PeerBareWindowIdle",
     "unique_MiB", None),
    ("synced view following the player, 60 s: CPU (% of a core)", "idle_bench",
     "BM_IdleWindow_FollowingSyncedLyrics", "BM_IdleWindow_PlayerPlaying", "cpu_percent_of_a_core",
     ("over peer", 0.3)),
]


def load(folder):
    runs = {}
    for name in os.listdir(folder):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name)) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        program = name[: -len(".json")]
        for entry in data.get("benchmarks", []):
            if entry.get("error_occurred"):
                continue
            base = RUN_PARTS.sub("", entry.get("run_name", entry["name"]))
            # The median where there were repetitions, else the one run.
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                continue
            key = (program, base)
            if entry.get("run_type") == "aggregate" or key not in runs:
                runs[key] = entry
    return runs


def value(entry, counter):
    if entry is None:
        return None
    if counter:
        return entry.get(counter)
    return entry["real_time"] * UNIT[entry.get("time_unit", "ns")]


def shown(v, counter):
    if v is None:
        return "-"
    if counter:
        # Small figures (a share of a core) keep a second decimal.
        return f"{v:.1f}" if abs(v) >= 10 else f"{v:.2f}"
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if v >= scale:
            return f"{v / scale:.3g} {unit}"
    return f"{v / 1e-9:.3g} ns"


def main():
    runs = load(sys.argv[1])
    table = [("figure", "ours", "peer", "ours/peer", "target", "holds")]
    for figure, program, ours_name, peer_name, counter, target in ROWS:
        ours = value(runs.get((program, ours_name)), counter)
        peer = value(runs.get((program, peer_name)), counter) if peer_name else None
        ratio = ours / peer if ours is not None and peer else None
        holds, goal = "-", "-"
        if target and target[0] == "ratio":
            goal = f"<= {target[1]:.2f}x"
            if ratio is not None:
                holds = "yes" if ratio <= target[1] else "NO"
        elif target and target[0] == "over peer":
            goal = f"< peer + {shown(target[1], counter)}"
            if ours is not None and peer is not None:
                holds = "yes" if ours - peer < target[1] else "NO"
        elif target:
            goal = f"< {shown(target[1], counter)}"
            if ours is not None:
                holds = "yes" if ours < target[1] else "NO"
        table.append((figure, shown(ours, counter), shown(peer, counter),
                      f"{ratio:.2f}x" if ratio is not None else "-", goal, holds))
    widths = [max(len(row[i]) for row in table) for i in range(len(table[0]))]
    print(f"\nEvery figure beside its peer, measured in this run on {os.cpu_count()} cores:\n")
    for n, row in enumerate(table):
        print("  ".join(cell.ljust(w) if i == 0 else cell.rjust(w) for i, (cell, w) in enumerate(zip(row, widths))))
        if n == 0:
            print("  ".join("-" * w for w in widths))


if __name__ == "__main__":
    main()
