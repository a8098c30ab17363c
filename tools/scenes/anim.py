"""Animation helpers: tracks, events, clips, states and animators, and the usual moves
(a door's swing, a drawer's slide, a part shown).
"""


# ---------------------------------------------------------------------------------------------
# Animation

def track(path, prop, keys, ease=None):
    t = {"path": path, "property": prop, "times": [float(t) for t, _ in keys],
         "values": [list(v) for _, v in keys]}
    if ease:
        t["ease"] = ease
    return t


def event(time, function, arg=None):
    e = {"time": float(time), "function": function}
    if isinstance(arg, bool) or arg is None:
        pass
    elif isinstance(arg, int):
        e.update(argument=1, intArgument=arg)
    elif isinstance(arg, float):
        e.update(argument=2, floatArgument=arg)
    else:
        e.update(argument=3, stringArgument=arg)
    return e


def clip(name, length, tracks=(), events=(), loop=False):
    c = {"name": name, "length": float(length), "tracks": list(tracks)}
    if events:
        c["events"] = list(events)
    if loop:
        c["loop"] = True
    return c


def state(name, clip_name=None, next_state=None):
    """An animator state; `next_state` follows once its clip has played to the end."""
    s = {"name": name}
    if clip_name:
        s["clip"] = clip_name
    if next_state:
        s["next"] = next_state
    return s


def animator(node, clips, states, transitions=(), params=(), default=None, enabled=False):
    """`states` are (name, clip) pairs, `transitions` (from, to, parameter[, value])."""
    fields = {
        "clips": list(clips),
        "states": [state(*s) for s in states],
        "transitions": [{"from": t[0], "to": t[1], "parameter": t[2],
                         **({"value": False} if len(t) > 3 and not t[3] else {})}
                        for t in transitions],
        "parameters": [{"name": p} if isinstance(p, str) else {"name": p[0], "value": p[1]}
                       for p in params],
    }
    if default:
        fields["defaultState"] = default
    return node.comp("Animator", enabled=enabled, **fields)


def open_animator(node, opens, extra_states=(), extra_transitions=(), extra_params=(),
                  enabled=False):
    """An object whose parts open on their flags "isOpen_Obj_N" and stay open: from rest, and
    from a lower-numbered open state, the flag of part N enters state "OpenN". `opens` maps the
    part number to its clip."""
    numbers = sorted(opens)
    states = [("Closed", "")] + [("Open%d" % n, opens[n]["name"]) for n in numbers]
    states += list(extra_states)
    transitions = []
    for n in numbers:
        for source in ["Closed"] + ["Open%d" % m for m in numbers if m < n]:
            transitions.append((source, "Open%d" % n, "isOpen_Obj_%d" % n))
    transitions += list(extra_transitions)
    params = ["isOpen_Obj_%d" % n for n in numbers] + list(extra_params)
    clips = [opens[n] for n in numbers] + [c for _, c in extra_states if isinstance(c, dict)]
    states = [(s, c["name"] if isinstance(c, dict) else c) for s, c in states]
    return animator(node, clips, states, transitions, params, default="Closed", enabled=enabled)


def swing(path, yaw_to, start=0.0, length=1.0, axis=1, base=(0.0, 0.0, 0.0), ease="out"):
    """A rotation track turning `path` from `base` by `yaw_to` degrees about one axis: doors, lids
    and hinges swing off quickly and slow into their stop, as if pushed. A door the player walks
    through is always further open than it would be at an even pace, so it never stands in the
    way longer."""
    end = list(base)
    end[axis] += yaw_to
    return track(path, "rotation", [(start, base), (start + length, end)], ease=ease)


def slide(path, frm, to, start=0.0, length=0.8):
    """A drawer or panel pulled out: quick at first, slowing to its stop."""
    return track(path, "position", [(start, frm), (start + length, to)], ease="out")


def show(path, at=0.0, on=True):
    return track(path, "active", [(at, (1.0 if on else 0.0, 0.0, 0.0))])
