/*
 * On POSIX this does nothing; library search stays as the system sets it.
 */
#include "platform/library_search.h"

namespace Platform {

void RestrictLibrarySearchToSystem() {}

}  // namespace Platform
