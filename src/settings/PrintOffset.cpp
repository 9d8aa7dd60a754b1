/*
 * Shifts a copy of PrintMargin, leaving the settings untouched: margin 10 and RaftSize 1.33 give
 * 11.33.
 */
#include "settings/PrintOffset.h"

#include "settings/ProcessController.h"

Vector3f PrintOffsetOf(const ProcessController& s) {
    Vector3f offset = s.PrintMargin;
    if (s.RaftEnable) {
        offset.x += s.RaftSize;
        offset.y += s.RaftSize;
    }
    return offset;
}
