#pragma once
// `ketra-cli db trend|control|repeatability ... --pdf FILE | --png FILE`: the chart drawn into files as the archive
// window draws it, for a nightly job to print. The `db` command parses the trend's options and hands
// the rest here.
#include "archive/Archive.h"
#include "cli/Command.h"

namespace ketra::cli {

enum class DbChart { Trend, Control };

// Whether the arguments ask for a chart file.
bool wantsChartFile(const Args& args);
// Draws the chart of `request` into the files named by --pdf and --png; a control chart takes its
// reference period from --reference-from and --reference-to (dates, "2026-01-01" or "01.01.2026";
// without them the first 20 results) and, without files, is printed as text (limits, points, the
// rules each breaks). Other arguments are refused (exit code 2). A control chart whose points break
// a rule exits with 3.
int drawChartFiles(DbChart kind, archive::Archive& archive, const archive::TrendRequest& request, Args& args);

// `db repeatability --method N --element SYMBOL [--from DATE] [--to DATE] [--pdf FILE] [--png FILE]`:
// the control of repeatability of the sample results issued (dates: when issued). Without files the
// limits and every pair are printed. Exits with 3 when a pair lies above the action limit.
int drawRepeatability(archive::Archive& archive, Args& args);

} // namespace ketra::cli
