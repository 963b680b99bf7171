/*
 * Does nothing to the file; every PinnedFile is simply marked held.
 */
#include "platform/pinned_file.h"

namespace Platform {

PinnedFile::PinnedFile(const std::wstring&) : held_(true) {}

PinnedFile::~PinnedFile() = default;

}  // namespace Platform
