/*
 * Writes the text built up in memory to `path` as one atomic replacement.
 */
#include "common/TextWriter.h"

#include "common/AtomicFile.h"

namespace ketra::common {

bool TextWriter::save(const std::filesystem::path& path, std::string* error) const {
    return writeFileAtomic(path, m_data, error);
}

} // namespace ketra::common
