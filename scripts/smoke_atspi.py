"""Reads the running program through AT-SPI, as a screen reader does.

usage: smoke_atspi.py TAMBERLO_EXE EXPECTED_LISTING [catalog]
    (EXPECTED_LISTING: the lister's output for "/", CR LF lines)

Listens for text changes, then starts the program (so that it learns of the
listener as it starts), finds its window, checks the level spin box and the status line,
chooses "/" in the folder picker and starts a scan through the controls'
actions, waits for "Выполнение окончено", then reads the listing pane's whole
text, a line by offset and the character count, and compares them with the
expected listing. Then it opens "Файл → Обложка диска...", reads the cover
window's controls and the preview's "Лист N из M", saves the cover as a PDF
through the save dialog and closes the window. With "catalog", it last starts
"TAMBERLO_EXE --catalog" (on $TAMBERLO_CATALOG, one disc "DISC" holding
/Альбом/Песня.mp3), types "песня" into the search field and reads the count,
the row found and the disc list; then chooses the disc and reads its tree's
first row (its level and state) and the totals under the tree. Every wait
has a deadline; exits 1 on the first mismatch.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

FINISHED = "Выполнение окончено"


def fail(message):
    print("smoke-atspi: " + message, file=sys.stderr)
    sys.exit(1)


HEARD = []  # (source name, event type, offset, text) of the text changes heard


def on_text_changed(event):
    try:
        HEARD.append((event.source.name, event.type, event.detail1, str(event.any_data)))
    except Exception:  # a source that went away meanwhile
        pass


def pump(seconds):
    """Delivers the events that arrive within the next `seconds`."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(what, probe, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        pump(0.2)
    fail("timed out waiting for " + what)


def heard(source, kind):
    return [(offset, text) for name, type_, offset, text in HEARD if name == source and type_ == kind]


def walk(node, depth=0, limit=30):
    if node is None or depth > limit:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1, limit)


def find(root, role=None, name=None):
    for node in walk(root):
        if (role is None or node.getRole() == role) and (name is None or node.name == name):
            return node
    return None


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and find(app, pyatspi.ROLE_FRAME, "Tamberlo"):
            return app
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    fail("no press action on %r (%s)" % (node.name, names))


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def expected_text(path):
    with open(path, "rb") as f:
        raw = f.read()
    lines = raw.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    # The pane shows the separator line (LF CR) as an empty line and no control characters.
    shown = []
    for line in lines:
        decoded = line.decode("utf-8", errors="replace")
        shown.append("".join(c for c in decoded if c >= " " and not "\x7f" <= c <= "\x9f"))
    return shown


def main():
    expected_lines = expected_text(sys.argv[2])
    expected = "".join(line + "\n" for line in expected_lines)
    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
    pump(0.5)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    program_process = subprocess.Popen([sys.argv[1]], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
    try:
        read(expected_lines, expected)
        if program_process.poll() is not None:
            fail("the program is no longer running")
    finally:
        stop(program_process)
    if len(sys.argv) > 3 and sys.argv[3] == "catalog":
        catalog_process = subprocess.Popen([sys.argv[1], "--catalog"], env=env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            catalog_window()
        finally:
            stop(catalog_process)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()


def catalog_window():
    """The catalogue window alone: a query typed, its count, its row and the disc list read."""
    def window():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            frame = app is not None and find(app, pyatspi.ROLE_FRAME, "Каталог дисков")
            if frame:
                return frame
        return None
    frame = wait_for("the catalogue window on the accessibility bus", window, 30)
    discs = wait_for("the disc list", lambda: find(frame, None, "Диски каталога"))
    disc = wait_for("the disc list's row", lambda: find(discs, pyatspi.ROLE_TABLE_CELL, "DISC"))
    print("smoke-atspi: the disc list reads %r" % disc.name)
    field = wait_for("the search field", lambda: find(frame, None, "Найти"))
    field.queryEditableText().setTextContents("песня")
    count = wait_for("the count", lambda: find(frame, pyatspi.ROLE_LABEL, "Найдено: 1"))
    table = wait_for("the results", lambda: find(frame, None, "Найденные файлы"))
    cells = table.queryTable()
    row = [cells.getAccessibleAt(0, column) for column in range(cells.nColumns)]
    names = [cell.name for cell in row]
    if names[:3] != ["DISC", "/Альбом/", "Песня.mp3"] or names[3] != "2 байта":
        fail("the row found reads %r" % names)
    if not row[0].description.startswith("DISC, /Альбом/Песня.mp3, 2 байта, "):
        fail("the row's description reads %r" % row[0].description)
    print("smoke-atspi: %r; the row reads %r (%r)" % (count.name, names, row[0].description))
    disc_tree(frame, discs)


def disc_tree(frame, discs):
    """The disc chosen as a screen reader's user chooses it; its tree's first row read."""
    discs.queryTable().addRowSelection(0)
    tree = wait_for("the disc's tree", lambda: find(frame, None, "Содержимое диска"))
    folder = wait_for("the tree's first row", lambda: find(tree, None, "Альбом"))
    if not folder.description.startswith("папка, уровень 1, свёрнута, 0 папок, 1 файл, 2 байта"):
        fail("the tree's row reads %r" % folder.description)
    states = folder.getState()
    if not states.contains(pyatspi.STATE_EXPANDABLE) or states.contains(pyatspi.STATE_EXPANDED):
        fail("the tree's row is not a closed folder: %r" % [str(s) for s in states.getStates()])
    totals = wait_for("the totals under the tree",
                      lambda: find(frame, pyatspi.ROLE_LABEL, "Диск «DISC»: 1 папка, 2 файла, 7 байт"))
    print("smoke-atspi: the tree's row reads %r (%r, attributes %s); %r"
          % (folder.name, folder.description, folder.getAttributes(), totals.name))


def read(expected_lines, expected):
    app = wait_for("the program on the accessibility bus", program, 30)
    print("smoke-atspi: found the program as %r" % app.name)

    spin = wait_for("the level spin box", lambda: find(app, pyatspi.ROLE_SPIN_BUTTON))
    if spin.name != "Количество уровней вложения":
        fail("spin box named %r" % spin.name)
    value = spin.queryValue()
    if (value.currentValue, value.minimumValue, value.maximumValue) != (1, 1, 255):
        fail("spin box value %r in %r..%r" % (value.currentValue, value.minimumValue, value.maximumValue))
    print("smoke-atspi: spin box %r reads %g (%g to %g)" % (spin.name, value.currentValue,
                                                         value.minimumValue, value.maximumValue))

    status = wait_for("the status line", lambda: find(app, pyatspi.ROLE_STATUS_BAR))
    if status.name != "Строка состояния" or text_of(status) != "":
        fail("status line %r reads %r" % (status.name, text_of(status)))

    pane = wait_for("the listing pane", lambda: find(app, None, "Содержимое папки"))
    if text_of(pane) != "":
        fail("the listing pane is not empty at start")

    # The folder: "/" in the picker, chosen through the tree cell's toggle action.
    press(wait_for("the browse button", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Пролистать...")))
    tree = wait_for("the folder picker's tree",
                    lambda: find(app, pyatspi.ROLE_TREE) or find(app, pyatspi.ROLE_TREE_TABLE))
    root = wait_for("the cell of /", lambda: find(tree, None, "/"))
    action = root.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Toggle" not in names:
        fail("the folder cell has no toggle action (%s)" % names)
    action.doAction(names.index("Toggle"))
    ok = wait_for("the picker's OK button",
                  lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "OK") or find(app, pyatspi.ROLE_PUSH_BUTTON, "&OK"))
    press(ok)
    folder = wait_for("the folder field", lambda: find(app, None, "Папка"))
    wait_for("the folder field to read /", lambda: text_of(folder) == "/")

    press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Составить список"))
    wait_for("the status line to read %r" % FINISHED, lambda: text_of(status) == FINISHED, 60)
    print("smoke-atspi: status line %r reads %r" % (status.name, text_of(status)))
    # What a screen reader was told while the scan ran.
    pump(1.0)
    announced = [text for _, text in heard("Строка состояния", "object:text-changed:insert")]
    if announced != ["Выполнение начато...", FINISHED]:
        fail("the status line announced %r; heard %r" % (announced, HEARD[:8]))
    print("smoke-atspi: status line announced %r" % announced)
    inserted = heard("Содержимое папки", "object:text-changed:insert")
    if "".join(text for _, text in inserted) != expected or not inserted or inserted[0][0] != 0:
        fail("the pane announced %r" % inserted[:5])
    print("smoke-atspi: the pane announced its text in %d insertion(s)" % len(inserted))

    text = pane.queryText()
    wait_for("the pane's text", lambda: text.characterCount == len(expected))
    whole = text.getText(0, -1)
    if whole != expected:
        fail("the pane reads %r, expected %r" % (whole[:400], expected[:400]))
    print("smoke-atspi: the pane reads %d lines, %d characters:" % (len(expected_lines), len(whole)))
    for line in expected_lines[:6]:
        print("    " + line)
    if len(expected_lines) > 1:
        start = len(expected_lines[0]) + 1
        line, line_start, line_end = text.getTextAtOffset(start + 1, pyatspi.TEXT_BOUNDARY_LINE_START)
        if (line, line_start) != (expected_lines[1] + "\n", start):
            fail("the second line reads %r at %d" % (line, line_start))
    print("smoke-atspi: caret at offset %d" % text.caretOffset)

    # Setting the value through the interface clamps as the arrow buttons do.
    value.currentValue = 300
    wait_for("the spin box to read 255", lambda: spin.queryValue().currentValue == 255)
    print("smoke-atspi: setting 300 reads back %g, text %r" % (spin.queryValue().currentValue, text_of(spin)))
    value.currentValue = 1
    cover(app)
    print("smoke-atspi: all read")


def pdf_written(path):
    try:
        with open(path, "rb") as f:
            return f.read(5) == b"%PDF-"
    except OSError:
        return False


def cover(app):
    """The cover window over the pane's listing: its controls, and a PDF saved."""
    press(wait_for("the menu item Обложка диска...",
                   lambda: find(app, pyatspi.ROLE_MENU_ITEM, "Обложка диска...")))
    window = wait_for("the cover window", lambda: find(app, pyatspi.ROLE_FRAME, "Обложка диска"))
    for name in ("Открыть список...", "Сохранить в PDF...", "Печать...", "Закрыть",
                 "Предыдущий лист", "Следующий лист"):
        wait_for("the button %r" % name, lambda: find(window, pyatspi.ROLE_PUSH_BUTTON, name))
    title = wait_for("the title field", lambda: find(window, None, "Название"))
    boxes = [node for node in walk(window) if node.getRole() == pyatspi.ROLE_COMBO_BOX]
    if len(boxes) != 2:
        fail("the cover window has %d list boxes" % len(boxes))
    preview = wait_for("the preview", lambda: find(window, None, "Предпросмотр обложки"))
    if preview.getRole() != pyatspi.ROLE_IMAGE:
        fail("the preview reads as %s" % preview.getRoleName())
    wait_for("the preview's sheet", lambda: preview.description.startswith("Лист 1 из "))
    print("smoke-atspi: cover window titled %r, %s: %r" % (text_of(title), preview.name,
                                                          preview.description))

    pdf = os.path.join(tempfile.mkdtemp(prefix="tamberlo-smoke-"), "cover.pdf")
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Сохранить в PDF..."))
    dialog = wait_for("the save dialog", lambda: find(app, pyatspi.ROLE_DIALOG))
    # The name field holds the suggested name, the title's.
    name = wait_for("the file name field", lambda: next(
        (node for node in walk(dialog) if node.getRole() == pyatspi.ROLE_TEXT
         and text_of(node).endswith(".pdf")), None))
    name.queryEditableText().setTextContents(pdf)
    save = wait_for("the dialog's save button", lambda: next(
        (node for node in walk(dialog) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON
         and node.name.replace("&", "") in ("Сохранить", "Save")), None))
    press(save)
    wait_for("the PDF %s" % pdf, lambda: pdf_written(pdf))
    print("smoke-atspi: the cover window saved %s (%d bytes)" % (pdf, os.path.getsize(pdf)))
    os.remove(pdf)
    os.rmdir(os.path.dirname(pdf))

    press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Закрыть"))
    wait_for("the cover window to close", lambda: not window.getState().contains(pyatspi.STATE_SHOWING))


if __name__ == "__main__":
    main()
