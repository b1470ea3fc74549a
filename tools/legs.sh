# Sourced by the long scripts (.ci/run, tools/test.sh, tools/windows.sh):
# each names its legs as it starts them, and the time each took is printed,
# so that a run shows where its minutes go.
#   leg NAME     ends the leg before (printing its time) and starts NAME
#   leg_end      ends the last leg
leg_name=
leg_start=0
leg() {
    leg_end
    leg_name="$1"
    leg_start=$SECONDS
    echo "== ${leg_prefix:-}$leg_name" >&2
}
leg_end() {
    [[ -n $leg_name ]] || return 0
    echo "== ${leg_prefix:-}$leg_name: $((SECONDS - leg_start)) s" >&2
    leg_name=
}
