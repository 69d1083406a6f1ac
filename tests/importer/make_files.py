#!/usr/bin/env python3
"""Writes the fixture files of the importer tests (run from this folder; the files are kept in git).

The curves are those of an anodic stripping run on cadmium: a sloping baseline, a Gaussian peak at
-0.62 V whose height follows the concentration in the cell, and a little noise of a fixed seed. The
sample holds 0.01 mg/dm3 in the cell; additions of 0.05 cm3 each of a 1 mg/dm3 standard into 10 cm3.
The heights follow C0 + dC without dilution of the sample, as the standard-addition arithmetic
assumes, so the concentration the additions imply is 0.01 exactly.
"""
import math
import random

random.seed(32)
C0, CADD, VCELL, V = 0.01, 1.0, 10.0, 0.05
SENS = 40.0  # µA per mg/dm3 in the cell


def added(k):
    vsum = V * k
    return vsum / (VCELL + vsum) * CADD


def curve(conc, potentials, noise=0.002):
    out = []
    for e in potentials:
        base = 0.20 + 0.10 * (e + 1.0)
        peak = SENS * conc * math.exp(-((e + 0.62) / 0.025) ** 2)
        out.append(base + peak + random.uniform(-noise, noise))
    return out


def decimal_comma(x, digits):
    return f"{x:.{digits}f}".replace(".", ",")


# 801 points from -1.000 to -0.200 V (more than a protocol holds: resampled to 501).
pot = [-1.0 + 0.001 * i for i in range(801)]
concs = [C0, C0, C0] + [C0 + added(k) for k in range(1, 5)]
columns = [curve(c, pot) for c in concs]
titles = ["E, mV", "Проба 1, µA", "Проба 2, µA", "Проба 3, µA", "Добавка 1, µA", "Добавка 2, µA",
          "Добавка 3, µA", "Добавка 4, µA"]


def write_table(path, unit_scale, unit, decimals):
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("Лаборатория вод, анализ на кадмий\n")
        f.write("Электрод: ртутно-плёночный; накопление 60 с при -1,0 В\n")
        f.write("\n")
        f.write(";".join(t.replace("µA", unit) for t in titles) + "\n")
        for i, e in enumerate(pot):
            cells = [decimal_comma(e * 1000, 1)] + [decimal_comma(c[i] * unit_scale, decimals) for c in columns]
            f.write(";".join(cells) + "\n")


# The same curves in µA and in nA, the nA file written with three digits more: the same numbers.
write_table("files/cd_additions_uA.csv", 1.0, "µA", 6)
write_table("files/cd_additions_nA.csv", 1000.0, "nA", 3)

# One curve per row, potentials in the header row, comma-separated with a decimal point, in amperes.
rpot = [-0.80 + 0.01 * i for i in range(31)]
with open("files/rows_A.csv", "w", encoding="utf-8") as f:
    f.write("E/V," + ",".join(f"{e:.2f}" for e in rpot) + "\n")
    for name, c in [("Фон (A)", 0.0), ("Проба (A)", C0), ("Добавка 1 (A)", C0 + added(1))]:
        f.write(name + "," + ",".join(f"{x * 1e-6:.4e}" for x in curve(c, rpot, 0)) + "\n")

# A tab-separated table without units in its titles: the units come from the options.
with open("files/tab_no_units.txt", "w", encoding="utf-8") as f:
    f.write("E\tI1\tI2\n")
    for e in rpot:
        f.write(f"{e * 1000:.0f}\t{curve(C0, [e], 0)[0]:.5f}\t{curve(2 * C0, [e], 0)[0]:.5f}\n")

# The text export of a CH Instruments potentiostat: header lines, then the table.
spot = [-1.0 + 0.004 * i for i in range(201)]
with open("files/chi_swv.txt", "w", encoding="utf-8", newline="\r\n") as f:
    f.write("Nov. 3, 2026   10:21:07\n")
    f.write("Square Wave Voltammetry\n")
    f.write("File: C:\\data\\cd_sample.bin\n")
    f.write("Data Source: Experiment\n")
    f.write("Instrument Model:  CHI660E\n")
    f.write("Header: \n")
    f.write("Note: \n")
    f.write("\n")
    f.write("Init E (V) = -1.000\n")
    f.write("Final E (V) = -0.200\n")
    f.write("Incr E (V) = 0.004\n")
    f.write("Amplitude (V) = 0.025\n")
    f.write("Frequency (Hz) = 15\n")
    f.write("Quiet Time (sec) = 2\n")
    f.write("Sensitivity (A/V) = 1.e-5\n")
    f.write("\n")
    f.write("Potential/V, Diff(A), For(A), Rev(A)\n")
    f.write("\n")
    diff = curve(C0, spot, 0)
    for e, d in zip(spot, diff):
        f.write(f"{e:.3f}, {d * 1e-6:.3e}, {d * 0.7e-6:.3e}, {-d * 0.3e-6:.3e}\n")

# A PalmSens session file: JSON in UTF-16 with its byte-order mark, two measurements of current
# against potential (the sample and addition 1) and one against time, which is no voltammogram.
import json


def axis(kind, unit_type, symbol, quantity, values):
    return {"type": "PalmSens.Data.DataArray" + kind, "arraytype": 1 if kind == "Potentials" else 2,
            "description": quantity.lower(),
            "unit": {"type": "PalmSens.Units." + unit_type, "s": symbol, "q": quantity, "a": ""},
            "datavalues": [{"v": v, "s": 0, "c": 0, "t": ""} for v in values]}


def session_curve(title, xs, ys, x_unit=("Potentials", "Volt", "V", "Potential")):
    return {"appearance": {"type": "PalmSens.Plottables.VisualSettings", "color": "-16776961"},
            "title": title, "hash": [], "type": "PalmSens.Plottables.Curve", "xaxis": 0, "yaxis": 0,
            "xaxisdataarray": axis(x_unit[0], x_unit[1], x_unit[2], x_unit[3], xs),
            "yaxisdataarray": axis("Currents", "MicroAmpere", "µA", "Current", ys),
            "meastype": 0, "peaklist": []}


session = {"type": "PalmSens.DataFiles.SessionFile", "coreversion": "5.9.1",
           "methodformeasurement": "METHOD_ID=swv",
           "measurements": [
               {"title": "Cd проба", "timestamp": {"Date": "2026-11-03"}, "deviceused": 10,
                "method": "METHOD_ID=swv\r\nE_BEGIN=-1.0",
                "curves": [session_curve("SWV i vs E", spot, [round(c, 6) for c in curve(C0, spot, 0)])]},
               {"title": "Cd добавка 1", "method": "METHOD_ID=swv",
                "curves": [session_curve("SWV i vs E", spot, [round(c, 6) for c in curve(C0 + added(1), spot, 0)])]},
               {"title": "Потенциал разомкнутой цепи", "method": "METHOD_ID=ocp",
                "curves": [session_curve("E vs t", [0.1 * i for i in range(5)], [0.1] * 5,
                                         ("Times", "Time", "s", "Time"))]},
           ]}
with open("files/session.pssession", "wb") as f:
    f.write((json.dumps(session, ensure_ascii=False, indent=1) + "\0").encode("utf-16"))

# A Gamry DTA file of a linear sweep: header keys, then two CURVE blocks (two runs).
with open("files/gamry_lsv.DTA", "w", encoding="utf-8", newline="\r\n") as f:
    f.write("EXPLAIN\n")
    f.write("TAG\tLSV\n")
    f.write("TITLE\tLABEL\tLinear Sweep Voltammetry\tTest &Identifier\n")
    f.write("DATE\tLABEL\t11/3/2026\tDate\n")
    f.write("VINIT\tPOTEN\t-1.00000E+000\tF\t&Initial E (V)\n")
    f.write("VFINAL\tPOTEN\t-2.00000E-001\tF\tFinal &E (V)\n")
    f.write("SCANRATE\tQUANT\t5.00000E+001\t&Scan Rate (mV/s)\n")
    f.write("NOTES\tNOTES\t1\t&Notes...\n")
    f.write("\tкадмий, проба\n")
    for block, conc in [("CURVE1", C0), ("CURVE2", C0 + added(1))]:
        f.write(f"{block}\tTABLE\t{len(spot)}\n")
        f.write("\tPt\tT\tVf\tIm\tVu\tSig\tAch\tIERange\tOver\n")
        f.write("\t#\ts\tV vs. Ref.\tA\tV\tV\tV\t#\tbits\n")
        for i, (e, c) in enumerate(zip(spot, curve(conc, spot, 0))):
            f.write(f"\t{i}\t{i * 0.08:.5E}\t{e:.5E}\t{c * 1e-6:.5E}\t0.00000E+000\t{e:.5E}\t0.00000E+000\t5\t...........\n")
