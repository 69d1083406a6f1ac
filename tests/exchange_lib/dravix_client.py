"""A Python program using the exchange library through ctypes: one measurement and a table read.

Usage: dravix_client.py <path of libDravix.so> <port number>; the port is mapped to the simulator
by the environment. Exit code 0 when every check held."""
import ctypes
import sys
import time


def main():
    lib = ctypes.CDLL(sys.argv[1])
    port = int(sys.argv[2])
    i32 = ctypes.c_int32
    floats = ctypes.POINTER(ctypes.c_float)
    bytes_ = ctypes.POINTER(ctypes.c_uint8)
    for name, args in [("PolarografOpenObmen", [i32]), ("PolarografCloseObmen", []),
                       ("PolarografWriteTable", [floats, bytes_]), ("PolarografWriteStroki", [bytes_, bytes_]),
                       ("PolarografReadTable", [floats, i32]), ("PolarografReadIzmerenie", [floats, i32])]:
        fn = getattr(lib, name)
        fn.argtypes = args
        fn.restype = i32

    table = (ctypes.c_float * 8)(0.0, -400.0, 250.0, 50.0, 10.0, 0.0, 1.0, 0.0)
    block = (ctypes.c_uint8 * 8)(0x00, 0x20, 0x80, 0x20, ord('1'), ord('0'), ord('0'), ord('2'))
    line = (ctypes.c_uint8 * 16)(*b"python client   ")
    values = (ctypes.c_float * 20000)()
    answer = (ctypes.c_float * 9)()

    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(lib.PolarografOpenObmen(port) == 1, "open")
    check(lib.PolarografWriteStroki(line, line) == 1, "write lines")
    check(lib.PolarografWriteTable(table, block) == 1, "write table")
    # Each point arrives as two values: the current (X), then the potential (Y, mV).
    total = 0
    deadline = time.monotonic() + 90  # only a failing run waits it out; a loaded machine may be slow
    while time.monotonic() < deadline:
        n = lib.PolarografReadIzmerenie(values, total)
        check(0 <= n <= 100, f"count {n}")
        total += n
        if total >= 2 and total % 2 == 0 and values[total - 1] == table[0]:
            break
        if n == 0:
            time.sleep(0.02)
    check(total >= 2 and values[total - 1] == table[0], f"end potential not reached ({total} values)")
    check(total % 2 == 0 and total > 20, f"{total} values are not a sweep of current, potential pairs")
    points = [(values[i], values[i + 1]) for i in range(0, total - 1, 2)]
    check(points and points[0][1] == table[1], "first potential is the start potential")
    check([p for _, p in points] == sorted(p for _, p in points), "potential rises along the sweep")
    check(all(abs(c) < 2048 for c, _ in points), "currents within the range")
    for current, potential in points[:: max(1, len(points) // 5)]:
        print(f"current {current:g}, potential {potential:g} mV")

    check(lib.PolarografReadTable(answer, 0) == 1, "read table")
    check(list(answer)[:8] == list(table), f"table echoed: {list(answer)}")
    check(answer[8] == 100.0, f"range {answer[8]}")
    check(lib.PolarografCloseObmen() == 1, "close")
    check(lib.PolarografCloseObmen() == -1, "second close")

    for f in failures:
        print("check failed:", f, file=sys.stderr)
    if not failures:
        print(f"measurement of {total // 2} points read")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
