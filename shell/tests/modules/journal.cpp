/*
 * Keeps the one journal as a function-local static, built on first use.
 */
#include "shell/tests/modules/journal.h"

namespace orv::shelltest {

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

}  // namespace orv::shelltest
