#!/usr/bin/python3
"""Smoke test of quorbel.exe under Wine: drives the real window from outside with xdotool (mouse
clicks, typing) and reads it back with probe.exe (window messages from another process) and, for
the one check of the X clipboard, with xclip. Run by scripts/test-windows, which provides the X
display, the window manager and the Wine environment. Usage: smoke.py WINE QUORBEL_EXE PROBE_EXE
Prints one line per check; exits 0 when all held, 1 at the first that did not."""

import random
import subprocess
import sys
import tempfile
import time

WINE, QUORBEL, PROBE = sys.argv[1:4]
TIMEOUT = 20.0  # seconds any one expected change may take


class Failure(Exception):
    pass


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            if n == 'x':
                out.append(chr(int(text[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append({'n': '\n', 't': '\t', 'r': '\r', '\\': '\\'}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def desktop():
    """The visible top-level windows, each a dict with its controls by ID, as probe.exe shows."""
    # Through a file, not a pipe: Wine processes that the probe's start may spawn (services) would
    # hold a pipe open long after the probe itself has ended.
    with tempfile.TemporaryFile() as out:
        subprocess.run([WINE, PROBE], stdout=out, stderr=subprocess.DEVNULL, check=True, timeout=60)
        out.seek(0)
        raw = out.read()
    windows = []
    for line in raw.decode('cp1252').splitlines():
        f = line.split('\t')
        if f[0] == 'window':
            windows.append({'hwnd': f[1], 'owner': f[2], 'class': f[3],
                            'rect': tuple(map(int, f[4:8])), 'title': unescape(f[8]),
                            'menubar': None, 'controls': {}})
        elif f[0] == 'menubar':
            windows[-1]['menubar'] = int(f[1])
        elif f[0] == 'control':
            windows[-1]['controls'].setdefault(int(f[1]), {
                'class': f[2], 'rect': tuple(map(int, f[3:7])),
                'check': None if f[7] == '-' else int(f[7]), 'text': unescape(f[8])})
    return windows


def wait_for(what, found):
    """Polls the desktop until found(windows) gives something other than None; returns it."""
    deadline = time.monotonic() + TIMEOUT
    last = None
    while time.monotonic() < deadline:
        last = desktop()
        value = found(last)
        if value is not None:
            return value
        time.sleep(0.2)
    raise Failure('timed out waiting for ' + what + '; the desktop showed:\n' + '\n'.join(
        '  %s %r %r' % (w['class'], w['title'], {i: c['text'] for i, c in w['controls'].items()})
        for w in last or []))


def window_of(windows, cls, title=None):
    for w in windows:
        if w['class'] == cls and (title is None or w['title'] == title):
            return w
    return None


def main_window(windows):
    return window_of(windows, 'QUORBELCLASS', 'Quorbel')


def dialog(windows, title):
    return window_of(windows, '#32770', title)


def check(description, condition, detail=''):
    if not condition:
        raise Failure(description + (': ' + detail if detail else ''))
    print('ok   ' + description)


def xdotool(*args):
    subprocess.run(['xdotool'] + [str(a) for a in args], check=True, timeout=30)


def click(window, control_id):
    """A left click at the centre of a control of window (as probed last)."""
    left, top, right, bottom = window['controls'][control_id]['rect']
    xdotool('mousemove', '--sync', (left + right) // 2, (top + bottom) // 2)
    time.sleep(0.05)
    xdotool('click', 1)


def replace_text(window, control_id, text):
    """Clicks into an edit box, selects all of its text with the keyboard and types text over it."""
    click(window, control_id)
    xdotool('key', '--delay', 40, 'ctrl+End', 'ctrl+shift+Home', 'Delete')
    if text:
        xdotool('type', '--delay', 40, text)


def control_text(control_id, expected=None, top=main_window, fold=False):
    """Waits until the control shows expected (any text when None; in either case when fold) and
    returns its text."""
    def same(text):
        return text.casefold() == expected.casefold() if fold else text == expected

    def found(windows):
        w = top(windows)
        if w is None or control_id not in w['controls']:
            return None
        text = w['controls'][control_id]['text']
        return text if expected is None or same(text) else None
    return wait_for('control %d to read %r' % (control_id, expected), found)


def expect_text(description, control_id, expected, top=main_window):
    text = control_text(control_id, expected, top)
    check('%s: %r' % (description, text), text == expected)


def message_box(windows):
    """The open message box: a dialog owned by the main window, with Quorbel's title."""
    main = main_window(windows)
    for w in windows:
        if (w['class'] == '#32770' and w['title'] == 'Quorbel' and main
                and w['owner'] == main['hwnd']):
            return w
    return None


def verdict(description, accepted):
    """Waits for the verdict box, checks its text and closes it with Enter. (Wine's message box
    copies nothing on Ctrl+C, so its text is read through the probe.)"""
    box = wait_for('the verdict box', message_box)
    texts = [c['text'] for c in box['controls'].values()
             if c['class'].lower() == 'static' and c['text']]
    check('%s: the box says %r' % (description, texts), any(t in accepted for t in texts))
    xdotool('key', 'Return')
    wait_for('the verdict box to close', lambda ws: True if message_box(ws) is None else None)


def copied_text(window, control_id):
    """Selects all of an edit box's text with the keyboard, copies it (Ctrl+C) and returns what
    the X clipboard then holds, read with xclip."""
    click(window, control_id)
    xdotool('key', '--delay', 40, 'ctrl+End', 'ctrl+shift+Home', 'ctrl+c')
    text = ''
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        result = subprocess.run(['xclip', '-o', '-selection', 'clipboard'], capture_output=True,
                                timeout=30)
        text = result.stdout.decode('cp1252', 'replace')
        if result.returncode == 0 and text:
            break
        time.sleep(0.2)
    return text


def is_probable_prime(n):
    """Miller-Rabin with 40 random bases, independent of the program's library."""
    if n < 2:
        return False
    for p in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for _ in range(40):
        x = pow(random.randrange(2, n - 1), d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def menu(*keys):
    """Opens a menu of the menu bar with its Alt key and waits for the popup (class #32768)."""
    xdotool('key', '--delay', 100, keys[0])
    wait_for('the menu popup', lambda ws: True if window_of(ws, '#32768') else None)
    if keys[1:]:
        xdotool('key', '--delay', 100, *keys[1:])


def run():
    program = subprocess.Popen([WINE, QUORBEL], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        main = wait_for('the main window', main_window)
        xid = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                              '^Quorbel$'],
                             capture_output=True, text=True, check=True,
                             timeout=60).stdout.split()[0]
        title = subprocess.run(['xdotool', 'getwindowname', xid], capture_output=True, text=True,
                               check=True, timeout=30).stdout.strip()
        check('start-up: the X window is titled %r' % title, title == 'Quorbel')
        check('start-up: the main window has a menu bar', main['menubar'] is not None)
        xdotool('windowactivate', '--sync', xid)
        for key, name in (('alt+f', 'File'), ('alt+h', 'Help')):
            menu(key)
            check('start-up: %s opens its menu' % key, True)
            xdotool('key', 'Escape', 'Escape')
            wait_for('the menu to close',
                     lambda ws: True if window_of(ws, '#32768') is None else None)
        expect_text('start-up: the first frame', 1501, 'first number (0 bits)')

        # Typing, the bit count in the frame, the radix switch.
        replace_text(main, 1001, 'ff')
        expect_text('typed "ff"', 1001, 'FF')
        expect_text('typed "ff"', 1501, 'first number (8 bits)')
        click(main, 1110)
        expect_text('"dec" rewrites the first number', 1001, '255')

        # A product of two 100-digit numbers, checked in hex against Python's.
        a = int('1234567890' * 10)
        b = int('9876543210' * 10) + 7
        replace_text(main, 1001, str(a))
        click(main, 1210)
        replace_text(main, 1002, str(b))
        control_text(1002, str(b))
        click(main, 2012)
        product = control_text(1003, '%X' % (a * b))
        check('the product of two 100-digit numbers (%d hex digits)' % len(product),
              int(product, 16) == a * b)
        expect_text('the product\'s frame', 1503, 'result (%d bits)' % (a * b).bit_length())
        copied = copied_text(main, 1003)
        check('the product copied with Ctrl+C reaches the X clipboard', copied == product,
              repr(copied))

        replace_text(main, 1002, '0')
        control_text(1002, '0')
        click(main, 2013)
        # Wine's edit control applies ES_UPPERCASE to WM_SETTEXT as well, so the case may differ.
        text = control_text(1003, 'division by zero', fold=True)
        check('a division by zero: %r' % text, text.casefold() == 'division by zero')
        expect_text('a division by zero', 1503, 'result (0 bits)')

        # "is prime" on 97: the verdict box.
        replace_text(main, 1001, '97')
        control_text(1001, '97')
        click(main, 1031)
        verdict('"is prime" on 97', ('Number is definitely prime',))

        # The shift pop-up: 255 shifted left by 4.
        replace_text(main, 1001, '255')
        control_text(1001, '255')
        click(main, 1038)

        def popup(windows):
            w = dialog(windows, '')
            return w if w and 1003 in w['controls'] else None
        shift = wait_for('the shift pop-up', popup)
        check('the shift pop-up offers %r' % shift['controls'][1003]['text'],
              shift['controls'][1003]['text'] == '1')
        replace_text(shift, 1003, '4')
        expect_text('the count typed in', 1003, '4', top=popup)
        click(shift, 1)
        expect_text('shifted left by 4', 1001, '4080')
        expect_text('shifted left by 4', 1501, 'first number (12 bits)')

        # The random dialog with the prime option: 256 bits into the first number.
        click(main, 2030)
        rnd = wait_for('the random dialog', lambda ws: dialog(ws, 'Generate random number'))
        replace_text(rnd, 1025, '256')
        expect_text('the random range', 1025, '256',
                    top=lambda ws: dialog(ws, 'Generate random number'))
        click(rnd, 1021)
        click(rnd, 1022)

        def options_set(windows):
            w = dialog(windows, 'Generate random number')
            return w if w and w['controls'][1021]['check'] == 1 else None
        rnd = wait_for('the prime option checked', options_set)
        check('the prime option and the first number are chosen',
              rnd['controls'][1022]['check'] == 1)
        click(rnd, 1)
        wait_for('the random dialog to close',
                 lambda ws: True if dialog(ws, 'Generate random number') is None else None)

        def drawn_number(windows):
            controls = main_window(windows)['controls']
            text, frame = controls[1001]['text'], controls[1501]['text']
            if text == '4080' or not text.isdigit():
                return None
            expected = 'first number (%d bits)' % int(text).bit_length()
            return (int(text), frame) if frame == expected else None
        drawn, frame = wait_for('the drawn number and its frame', drawn_number)
        bits = drawn.bit_length()
        check('the random prime has %d bits, as its frame %r says' % (bits, frame),
              224 < bits <= 257)
        check('the random number is prime (Miller-Rabin)', is_probable_prime(drawn))
        click(main, 1031)
        verdict('"is prime" on the random prime',
                ('Number is probably prime', 'Number is definitely prime'))

        # About, from the Help menu.
        menu('alt+h', 'a')
        about = wait_for('the About box', lambda ws: dialog(ws, 'About'))
        program_text = about['controls'][2010]['text']
        library = about['controls'][2009]['text']
        check('About names the program: %r' % program_text,
              program_text == 'Quorbel 1.0.1\nCalculator for integers of any size.')
        check('About names the library: %r' % library.split('\n')[0],
              library.startswith('Based on GMP Library 6.2.1\n'))
        click(about, 1)
        wait_for('the About box to close', lambda ws: True if dialog(ws, 'About') is None else None)

        # File > Exit ends the program with exit code 0.
        menu('alt+f', 'x')
        code = program.wait(timeout=TIMEOUT)
        check('Exit ends the program with code %d' % code, code == 0)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


if __name__ == '__main__':
    try:
        run()
    except (Failure, subprocess.SubprocessError, KeyError) as error:
        print('FAIL ' + str(error))
        sys.exit(1)
    print('test-windows: all checks held')
