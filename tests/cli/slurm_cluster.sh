#!/usr/bin/env bash
# Starts a private one-node Slurm cluster in a temporary folder (munged with
# a fresh key, slurmctld and slurmd on this host), submits conversions with
# korvanta-cli --slurm --wait and checks their outputs and exit statuses.
# Every daemon is stopped by its process id at the end, whatever happens.
#
# Usage: slurm_cluster.sh KORVANTA_CLI [COMMAND ARG...]
# With a COMMAND, runs it (SLURM_CONF naming the cluster) instead of the
# checks, and ends with its exit status.
# Exit status 0: passed; 1: failed; 77: skipped (not root, or Slurm or munge
# not installed).
set -uo pipefail

cli=${1:?usage: slurm_cluster.sh KORVANTA_CLI}
skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the one-node Slurm cluster needs root"
for program in munged slurmctld slurmd sbatch squeue scontrol sinfo scancel ffmpeg ffprobe; do
    command -v "$program" >/dev/null || skip "$program is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"
done

tmp=$(mktemp -d /tmp/krv-slurm.XXXXXX)
chmod 755 "$tmp"
pids=()
failures=0

stop_all() {
    # Jobs first, so that no element is left running, then the daemons.
    if [ -f "$tmp/slurm.conf" ] && [ ${#pids[@]} -gt 0 ]; then
        SLURM_CONF=$tmp/slurm.conf timeout 10 scancel --full --user=root >/dev/null 2>&1 || true
        for _ in $(seq 1 20); do
            [ -z "$(SLURM_CONF=$tmp/slurm.conf timeout 5 squeue -h 2>/dev/null)" ] && break
            sleep 0.5
        done
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ "$failures" -ne 0 ]; then
        for log in "$tmp"/*.log; do
            echo "--- $log"
            tail -n 20 "$log"
        done
    fi
    rm -rf "$tmp"
}
trap stop_all EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq 1 $((seconds * 5))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("", 0)); print(s.getsockname()[1])'
}

host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$tmp/state" "$tmp/spool" "$tmp/munge"
chmod 711 "$tmp/munge"
dd if=/dev/urandom of="$tmp/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$tmp/munge/munge.key"
socket=$tmp/munge/munge.socket

munged --foreground --force --key-file="$tmp/munge/munge.key" --socket="$socket" \
    --pid-file="$tmp/munge/munged.pid" --log-file="$tmp/munged.log" \
    >>"$tmp/munged.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$socket" || { fail "munged did not start"; exit 1; }

cat >"$tmp/slurm.conf" <<CONF
ClusterName=krvtest
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/builtin
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
PlugStackConfig=$tmp/plugstack.conf
NodeName=$host CPUs=$cpus RealMemory=500 State=UNKNOWN
PartitionName=krv Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
: >"$tmp/plugstack.conf"
export SLURM_CONF=$tmp/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" >>"$tmp/slurmctld.log" 2>&1 &
pids+=($!)
wait_for 30 scontrol ping || { fail "slurmctld did not answer"; exit 1; }
slurmd -D -f "$SLURM_CONF" -N "$host" >>"$tmp/slurmd.log" 2>&1 &
pids+=($!)
node_idle() { [ "$(sinfo -h -n "$host" -o %T 2>/dev/null)" = idle ]; }
wait_for 60 node_idle || { fail "the node did not become idle: $(sinfo -h -o '%T %E' 2>&1)"; exit 1; }
echo "cluster up: $(sinfo -h -o '%P %D %T %N')"

if [ $# -gt 1 ]; then
    shift
    "$@"
    status=$?
    exit "$status"
fi

# Five tiny clips.
clips=$tmp/clips
mkdir -p "$clips"
for i in 1 2 3 4 5; do
    ffmpeg -loglevel error -f lavfi -i "testsrc=size=96x64:rate=25:duration=1" -f lavfi \
        -i "sine=frequency=$((300 + 100 * i)):duration=1" -c:v libx264 -preset ultrafast -c:a aac -shortest \
        "$clips/clip$i.mp4" || { fail "cannot make clip $i"; exit 1; }
done

run_cli() { # output in $tmp/cli.out / cli.err, status in $status
    timeout 120 "$cli" "$@" >"$tmp/cli.out" 2>"$tmp/cli.err"
    status=$?
}

echo "== five clips with --wait"
out=$tmp/out-five
run_cli convert --to mkv --out "$out" --jobs 3 --slurm --wait "$clips"/clip{1..5}.mp4
cat "$tmp/cli.err"
jobid=$(head -n 1 "$tmp/cli.out")
[ "$status" -eq 0 ] || fail "five clips: exit status $status"
[[ "$jobid" =~ ^[0-9]+$ ]] || fail "five clips: no job id on stdout ($jobid)"
for i in 1 2 3 4 5; do
    d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/clip$i.mkv" 2>/dev/null)
    awk -v d="${d:-0}" 'BEGIN { exit !(d > 0.8 && d < 1.3) }' || fail "five clips: clip$i.mkv lasts '${d}'"
done
[ "$(ls "$out" | grep -c '\.mkv$')" -eq 5 ] || fail "five clips: outputs $(ls "$out")"
scontrol show job "$jobid" 2>/dev/null | grep -E 'JobId=|JobState=|ExitCode=' | head -n 15

echo "== a broken file and an output ffmpeg cannot write"
out=$tmp/out-broken
mkdir -p "$out/clip3.mkv" "$out/NEW_clip3.mkv"
echo "not a video" >"$clips/broken.mp4"
run_cli convert --to mkv --out "$out" --slurm --wait "$clips/clip1.mp4" "$clips/broken.mp4" "$clips/clip3.mp4"
cat "$tmp/cli.err"
[ "$status" -eq 1 ] || fail "broken: exit status $status, expected 1"
grep -qF "File load error: $clips/broken.mp4" "$tmp/cli.err" || fail "broken: the broken file is not named"
grep -qF "Failed: index 1: $clips/clip3.mp4 -> $out/NEW_clip3.mkv" "$tmp/cli.err" ||
    fail "broken: the failed element is not named"
grep -qF "Is a directory" "$tmp/cli.err" || fail "broken: ffmpeg's reason is missing"
[ -s "$out/clip1.mkv" ] || fail "broken: the good file was not converted"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
