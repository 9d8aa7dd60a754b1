/*
 * Each LetEventsRun call counts as one layer and redraws the line.
 */
#include "cli/TerminalProgress.h"

#include "cli/ProgressText.h"

void TerminalProgress::LetEventsRun() {
    ++layers_;
    line_.Show(ConversionProgressText(label_, layers_, steps_));
}
