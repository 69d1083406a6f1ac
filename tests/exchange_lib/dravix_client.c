/* A plain C program using the exchange library as other programs do: one full measurement against
 * the port given on the command line (the test maps it to the simulator). Exit code 0 when every
 * check held. */
#include "dravix.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int failures = 0;

#define CHECK(cond, ...)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #cond);                         \
            fprintf(stderr, __VA_ARGS__);                                                                    \
            fputc('\n', stderr);                                                                             \
            ++failures;                                                                                      \
        }                                                                                                    \
    } while (0)

static double now_seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

static void pause_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

int main(int argc, char** argv) {
    const int port = argc > 1 ? atoi(argv[1]) : 5;
    /* End and start potential (mV), rate (mV/s), cleaning potential (mV), amplitude, cleaning,
     * accumulation and rest times (s). */
    const float table[8] = {0.0f, -600.0f, 200.0f, 100.0f, 20.0f, 1.0f, 2.0f, 1.0f};
    /* Range 1000, gain 1. */
    const uint8_t block[8] = {0x00, 0x40, 0x00, '1', '0', '0', '0', '1'};
    uint8_t line1[16], line2[16];
    static float values[20000];
    float answer[9];
    int total = 0, n, i;
    double deadline;

    memcpy(line1, "Ketra client    ", 16);
    memcpy(line2, "measurement 1   ", 16);

    CHECK(PolarografReadIzmerenie(values, 0) == 0, "nothing open");
    CHECK(PolarografOpenObmen(port) == 1, "open port %d", port);
    CHECK(PolarografWriteStroki(line1, line2) == 1, "write lines");
    CHECK(PolarografWriteTable(table, block) == 1, "write table");

    /* Each point arrives as two values: the current (X), then the potential (Y, mV). The sweep ends
     * at the end potential: read until the last potential gets there. */
    deadline = now_seconds() + 90.0; /* only a failing run waits it out; a loaded machine may be slow */
    while (now_seconds() < deadline) {
        n = PolarografReadIzmerenie(values, total);
        CHECK(n >= 0 && n <= 100, "count %d", n);
        total += n;
        if (total >= 2 && total % 2 == 0 && values[total - 1] == table[0]) break;
        if (n == 0) pause_ms(20);
    }
    CHECK(total >= 2 && values[total - 1] == table[0],
          "measurement did not reach the end potential (%d values)", total);
    CHECK(total % 2 == 0, "current, potential pairs: %d values", total);
    CHECK(total > 20, "a sweep has more than ten points: %d values", total);
    CHECK(total > 1 && values[1] == table[1], "first potential %g is the start potential",
          total > 1 ? values[1] : 0.0);
    for (i = 3; i < total; i += 2)
        CHECK(values[i] >= values[i - 2], "potential rises along the sweep at %d: %g after %g", i, values[i],
              values[i - 2]);
    for (i = 0; i < total; i += 2)
        CHECK(fabsf(values[i]) < 2048.0f, "current within the range at %d: %g", i, values[i]);
    for (i = 0; i + 1 < total; i += 2 * ((total / 2 + 4) / 5))
        printf("point %d: current %g, potential %g mV\n", i / 2 + 1, values[i], values[i + 1]);

    /* The analyser answers the table request with what it last took. */
    CHECK(PolarografReadTable(answer, 0) == 1, "read table");
    for (i = 0; i < 8; ++i)
        CHECK(answer[i] == table[i], "table value %d: %g, sent %g", i, answer[i], table[i]);
    CHECK(answer[8] == 1000.0f, "range %g", answer[8]);

    CHECK(PolarografCloseObmen() == 1, "close");
    CHECK(PolarografCloseObmen() == -1, "second close");
    CHECK(PolarografReadIzmerenie(values, 0) == 0, "nothing open after close");

    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    else
        printf("measurement of %d points read\n", total / 2);
    return failures ? 1 : 0;
}
