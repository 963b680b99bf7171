"""The AT-SPI side of the accessibility tests, as a screen reader sees it.

  accessibility_atspi_check.py probe LOG      accessibility-probe's own tree
  accessibility_atspi_check.py installer LOG  the installer window, end to end

LOG is the program's stdout (the probe says what it carried out there).
Runs under Debian's python3 with python3-pyatspi, inside the private D-Bus
session of accessibility_atspi_test.sh. Every wait polls a condition with
a deadline; failures say what was seen.
"""
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib


class Failure(Exception):
    pass


def pump():
    """Delivers the events queued for our listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, condition, timeout=30.0):
    """Polls condition() until it gives a true value; returns it."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        pump()
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the tree changes under us: ask again
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"timed out waiting for {what}{detail}")
        time.sleep(0.05)


def fresh(accessible):
    """No stale answers from the client-side cache."""
    try:
        Atspi.Accessible.clear_cache(accessible)
    except Exception:
        pass
    return accessible


def children(accessible):
    fresh(accessible)
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def walk(accessible, depth=0):
    yield accessible, depth
    for child in children(accessible):
        if child is not None:
            yield from walk(child, depth + 1)


def dump(accessible):
    """The tree as text; read again when it changes under the walk (a
    window that is still opening may drop a node between two questions)."""
    def read():
        lines = []
        for node, depth in walk(accessible):
            try:
                lines.append("  " * depth + f"{node.getRoleName()} {node.name!r} {states(node)}")
            except Exception as error:
                lines.append("  " * depth + f"<{error}>")
        return "\n".join(lines)
    return wait_for("a whole read of the tree", read)


def states(accessible):
    fresh(accessible)
    return sorted(pyatspi.stateToString(s) if hasattr(pyatspi, "stateToString") else str(s)
                  for s in accessible.getState().getStates())


def has_state(accessible, state):
    fresh(accessible)
    return accessible.getState().contains(state)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name == name:
            return app
    return None


def find(root, role, name):
    for node, _ in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def windows(app, role=None):
    return [w for w in children(app) if w is not None and (role is None or w.getRole() == role)]


def press(accessible, expected_action):
    action = accessible.queryAction()
    if action.nActions < 1:
        raise Failure(f"{accessible.name!r} has no action")
    if action.getName(0) != expected_action:
        raise Failure(f"{accessible.name!r}: action {action.getName(0)!r}, expected {expected_action!r}")
    if not action.doAction(0):
        raise Failure(f"{accessible.name!r}: the action was refused")


def value(accessible):
    fresh(accessible)
    return accessible.queryValue().currentValue


def text(accessible):
    return accessible.queryText().getText(0, -1)


def log_has(log, line):
    with open(log, encoding="utf-8", errors="replace") as f:
        return line in f.read()


class Events:
    """Records the events of the given types."""

    def __init__(self, *types):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.record)
        for event_type in types:
            self.listener.register(event_type)

    def record(self, event):
        # Window events carry the window's name (the source may be gone by now).
        name = event.any_data if isinstance(event.any_data, str) and event.type.startswith("window:") else None
        try:
            name = name or (event.source.name if event.source else None)
        except Exception:
            pass
        self.seen.append((event.type, name, event.detail1))

    def saw(self, event_type, name=None, detail1=None):
        return any(t.startswith(event_type) and (name is None or n == name) and (detail1 is None or d == detail1)
                   for t, n, d in self.seen)


def check(condition, message):
    if not condition:
        raise Failure(message)


def probe(log):
    events = Events("object:state-changed", "object:property-change:accessible-name",
                    "object:property-change:accessible-value", "object:children-changed",
                    "window:create", "window:destroy", "focus:")
    app = wait_for("the probe on the accessibility bus", lambda: application("accessibility-probe"))
    frame = wait_for("the probe's frame", lambda: next(iter(windows(app, pyatspi.ROLE_FRAME)), None))
    print("probe tree:\n" + dump(frame))
    check(frame.name == "Probe", f"frame name {frame.name!r}")
    check(has_state(frame, pyatspi.STATE_SHOWING), "the frame is not showing")
    check(app.get_toolkit_name() == "Velmora", f"toolkit name {app.get_toolkit_name()!r}")
    names = [(c.getRoleName(), c.name) for c in children(frame)]
    expected = [("push button", "Press me"), ("check box", "Agree"), ("progress bar", "Progress"),
                ("entry", "Folder"), ("label", "Presses: 0"), ("push button", "Remove"), ("label", "Temporary"),
                ("push button", "Open prompt"), ("push button", "Quit")]
    check(names == expected, f"children {names}")
    button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Press me")
    for state in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE, pyatspi.STATE_VISIBLE,
                  pyatspi.STATE_SHOWING, pyatspi.STATE_IS_DEFAULT):
        check(has_state(button, state), f"'Press me' lacks {state}: {states(button)}")
    check(button.getIndexInParent() == 0 and button.parent.name == "Probe", "the button's place")
    box = find(frame, pyatspi.ROLE_CHECK_BOX, "Agree")
    check(has_state(box, pyatspi.STATE_CHECKED) and has_state(box, pyatspi.STATE_CHECKABLE), f"box {states(box)}")
    # Screen coordinates: the window's client origin plus the node's bounds.
    fx, fy, fw, fh = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    bx, by, bw, bh = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((fw, fh) == (320, 240) and (bx - fx, by - fy, bw, bh) == (10, 10, 100, 30),
          f"extents frame {(fx, fy, fw, fh)} button {(bx, by, bw, bh)}")
    wx, wy, _, _ = button.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    check((wx, wy) == (10, 10), f"window coordinates {(wx, wy)}")
    bar = find(frame, pyatspi.ROLE_PROGRESS_BAR, "Progress")
    check(bar.queryValue().maximumValue == 100 and bar.queryValue().minimumValue == 0, "range")
    first = value(bar)
    check(0 <= first < 100, f"progress value {first}")
    wait_for("the progress value to grow", lambda: value(bar) >= first + 3)
    wait_for("a value-change event", lambda: events.saw("object:property-change:accessible-value", "Progress"))
    entry = find(frame, pyatspi.ROLE_ENTRY, "Folder")
    check(text(entry) == "/opt/probe" and entry.queryText().characterCount == 10, f"entry text {text(entry)!r}")
    check(has_state(entry, pyatspi.STATE_EDITABLE), "the entry is not editable")

    # Actions come back through the source; the tree's changes come out as events.
    press(button, "press")
    wait_for("the press", lambda: log_has(log, "probe: pressed"))
    wait_for("the label to count it", lambda: find(frame, pyatspi.ROLE_LABEL, "Presses: 1"))
    wait_for("the entry's new text", lambda: text(entry) == "/opt/probex")
    wait_for("a name-change event", lambda: events.saw("object:property-change:accessible-name", "Presses: 1"))
    press(box, "toggle")
    wait_for("the box to clear", lambda: not has_state(box, pyatspi.STATE_CHECKED))
    wait_for("a state-changed:checked event", lambda: events.saw("object:state-changed:checked", "Agree", 0))
    check(box.queryComponent().grabFocus(), "grabFocus refused")
    wait_for("the focus move", lambda: log_has(log, "probe: focus 2"))
    wait_for("the box focused", lambda: has_state(box, pyatspi.STATE_FOCUSED))
    wait_for("a focus event", lambda: events.saw("object:state-changed:focused", "Agree", 1))

    # A node that goes: its parent loses it, and the old object answers defunct.
    temporary = find(frame, pyatspi.ROLE_LABEL, "Temporary")
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Remove"), "press")
    wait_for("the removal", lambda: log_has(log, "probe: removed"))
    wait_for("the label to leave", lambda: find(frame, pyatspi.ROLE_LABEL, "Temporary") is None)
    wait_for("a children-changed:remove event", lambda: events.saw("object:children-changed:remove", "Probe"))

    def defunct():
        try:
            return has_state(temporary, pyatspi.STATE_DEFUNCT)
        except Exception:  # the object is gone from the bus: as good as defunct
            return True
    wait_for("the stale object to answer defunct", defunct)
    check(len(children(frame)) == 8, "children after the removal")

    # A prompt: a dialog of its own under the application, gone when answered.
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Open prompt"), "press")
    dialog = wait_for("the prompt's dialog", lambda: next(iter(windows(app, pyatspi.ROLE_DIALOG)), None))
    print("prompt tree:\n" + dump(dialog))
    check(dialog.name == "Prompt" and has_state(dialog, pyatspi.STATE_MODAL), f"dialog {states(dialog)}")
    wait_for("a window:create event", lambda: events.saw("window:create", "Prompt"))
    no = wait_for("the prompt's 'No'", lambda: find(dialog, pyatspi.ROLE_PUSH_BUTTON, "No"))
    check(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Yes") is not None, "the prompt's 'Yes'")
    press(no, "press")
    wait_for("the answer", lambda: log_has(log, "probe: prompt no"))
    wait_for("the dialog to go", lambda: not windows(app, pyatspi.ROLE_DIALOG))
    wait_for("a window:destroy event", lambda: events.saw("window:destroy", "Prompt"))
    check(windows(app) and windows(app)[0].name == "Probe", "the main window stays")
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Quit"), "press")
    wait_for("the probe to leave the bus", lambda: application("accessibility-probe") is None)
    print("probe check: passed")


def installer(log):
    events = Events("object:state-changed", "object:property-change:accessible-value", "object:children-changed",
                    "window:create", "window:destroy")
    app = wait_for("the installer on the accessibility bus", lambda: application("velmora-setup"))
    frame = wait_for("the main window", lambda: next(
        (w for w in windows(app, pyatspi.ROLE_FRAME) if w.name == "Velmora"), None))
    install = wait_for("the push button 立即安装", lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "立即安装"))
    print("start page:\n" + dump(frame))
    check(has_state(install, pyatspi.STATE_IS_DEFAULT) and has_state(install, pyatspi.STATE_SHOWING),
          f"立即安装 {states(install)}")
    agreed = find(frame, pyatspi.ROLE_CHECK_BOX, "已同意")
    check(agreed is not None and has_state(agreed, pyatspi.STATE_CHECKED), "the licence check box 已同意 (checked)")
    minimise = find(frame, pyatspi.ROLE_PUSH_BUTTON, "最小化")
    close = find(frame, pyatspi.ROLE_PUSH_BUTTON, "关闭")
    check(minimise is not None and close is not None, "the buttons 最小化 and 关闭")
    # The buttons sit inside the window, on the screen where it is.
    fx, fy, fw, fh = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cx, cy, cw, ch = close.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(fw > 0 and fh > 0 and cw > 0 and ch > 0 and fx <= cx and cx + cw <= fx + fw and fy <= cy
          and cy + ch <= fy + fh, f"extents: window {(fx, fy, fw, fh)}, 关闭 {(cx, cy, cw, ch)}")

    # The exit prompt: a dialog of its own with 是 and 否; 否 keeps the installer.
    press(close, "press")
    prompt = wait_for("the exit prompt's dialog", lambda: next(
        (w for w in windows(app, pyatspi.ROLE_DIALOG) if find(w, pyatspi.ROLE_PUSH_BUTTON, "否")), None))
    print("exit prompt:\n" + dump(prompt))
    wait_for("the prompt's 是", lambda: find(prompt, pyatspi.ROLE_PUSH_BUTTON, "是"))
    wait_for("the prompt's title 温馨提示", lambda: any(n.name == "温馨提示" for n, _ in walk(prompt)))
    wait_for("a window:create event for the prompt", lambda: events.saw("window:create"))
    press(wait_for("the prompt's 否", lambda: find(prompt, pyatspi.ROLE_PUSH_BUTTON, "否")), "press")
    wait_for("the prompt to go", lambda: not windows(app, pyatspi.ROLE_DIALOG))
    wait_for("a window:destroy event", lambda: events.saw("window:destroy"))
    install = wait_for("the start page after 否", lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "立即安装"))

    # Install through AT-SPI: a progress bar with a moving value, then the finish page.
    press(install, "press")
    bar = wait_for("a progress bar", lambda: next(
        (n for n, _ in walk(frame) if n.getRole() == pyatspi.ROLE_PROGRESS_BAR), None))
    print("progress page:\n" + dump(frame))
    seen = {value(bar)}
    finish = None
    deadline = time.monotonic() + 120
    while finish is None:
        check(time.monotonic() < deadline, f"no finish page; progress values seen {sorted(seen)}")
        pump()
        try:
            seen.add(value(bar))
        except Exception:  # the bar has gone with its page
            pass
        try:
            finish = find(frame, pyatspi.ROLE_PUSH_BUTTON, "立即体验")
        except Exception:  # the page is changing under the walk: ask again
            pass
        time.sleep(0.05)
    print("finish page:\n" + dump(frame))
    check(len(seen) >= 2, f"the progress value did not move: {sorted(seen)}")
    check(events.saw("object:property-change:accessible-value"), "no value-change event")
    press(finish, "press")
    wait_for("the installer to leave the bus", lambda: application("velmora-setup") is None, timeout=60)
    print("installer check: passed")


def main():
    mode, log = sys.argv[1], sys.argv[2]
    try:
        if mode == "probe":
            probe(log)
        else:
            installer(log)
    except Failure as failure:
        print(f"accessibility check: FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
