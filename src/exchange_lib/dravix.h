/* Exchange with the voltammetric analyser for other programs.
 *
 * Call order: PolarografOpenObmen, then any of the write and read functions, then
 * PolarografCloseObmen. One exchange is open at a time. Results: 1 success, -1 failure;
 * PolarografReadIzmerenie returns the number of values it stored (0 to 100).
 *
 * After PolarografWriteTable the analyser's measurement arrives as the values X, Y, X, Y, ...:
 * for each point the current X (instrument units, full scale 2048), then the potential Y (mV).
 * Call PolarografReadIzmerenie again and again, adding each result to the index. Only one thread
 * at a time may read the measurement (a second one gets 0).
 */
#ifndef DRAVIX_H
#define DRAVIX_H

#include <stdint.h>

#if defined(__i386__)
#define DRAVIX_CALL __attribute__((stdcall))
#else
#define DRAVIX_CALL
#endif

#if defined(DRAVIX_BUILDING)
#define DRAVIX_API __attribute__((visibility("default")))
#else
#define DRAVIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens serial port number `port` (1 = first port) and greets the analyser. An exchange that is
 * still open is closed first. Fails after about 2 s when the analyser is off (CTS stays low). */
DRAVIX_API int32_t DRAVIX_CALL PolarografOpenObmen(int32_t port);

/* Says goodbye to the analyser and closes the port; -1 when nothing is open. */
DRAVIX_API int32_t DRAVIX_CALL PolarografCloseObmen(void);

/* Starts a measurement: eight parameter values and the 8-byte range/gain block. Returns after the
 * 3 s the analyser needs to take the table, also when the send failed. */
DRAVIX_API int32_t DRAVIX_CALL PolarografWriteTable(const float* values, const uint8_t* block);

/* Sends two 16-byte text lines (Windows-1251, not terminated). */
DRAVIX_API int32_t DRAVIX_CALL PolarografWriteStroki(const uint8_t* first, const uint8_t* second);

/* Asks for the table and stores nine values; on failure the values already read stay stored.
 * The second argument is not used. */
DRAVIX_API int32_t DRAVIX_CALL PolarografReadTable(float* values, int32_t unused);

/* Stores up to 100 measured values at values[index], values[index + 1], ... (current, potential,
 * current, ...); returns how many. */
DRAVIX_API int32_t DRAVIX_CALL PolarografReadIzmerenie(float* values, int32_t index);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIX_H */
