/*
 * Finishes and checks the whole list first, then moves the outputs one by one, so a failed move
 * can be undone from the list of those already moved.
 */
#include "conversion/commit_together.h"

#include <vector>

#include "platform/interrupts.h"

namespace quib {

void CommitTogether(std::initializer_list<OutputFile*> outputs) {
  for (OutputFile* output : outputs) output->Finish();
  for (auto later = outputs.begin(); later != outputs.end(); ++later) {
    (*later)->CheckTarget();
    for (auto earlier = outputs.begin(); earlier != later; ++earlier) {
      (*later)->CheckDistinctFrom(**earlier);
    }
  }

  const platform::InterruptsHeld held;
  for (OutputFile* output : outputs) output->Stage();
  std::vector<OutputFile*> moved;
  try {
    for (OutputFile* output : outputs) {
      // With three outputs, moved.size() + 1 is 1, 2 and 3 in turn, so the last keeps no old file.
      output->MoveIntoPlace(/*keep_old=*/moved.size() + 1 < outputs.size());
      moved.push_back(output);
    }
  } catch (...) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) (*it)->PutOldBack();
    throw;
  }
  for (OutputFile* output : outputs) output->DropOld();
}

}  // namespace quib
