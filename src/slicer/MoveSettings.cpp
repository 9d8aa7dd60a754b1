/*
 * Copies the speed, acceleration and G-code options of a ProcessController into a MoveSettings,
 * taking each value as it stands.
 */
#include "slicer/MoveSettings.h"

#include "settings/ProcessController.h"

MoveSettings MoveSettingsOf(const ProcessController& s) {
    MoveSettings move;
    move.minSpeedXY = s.MinPrintSpeedXY;
    move.maxSpeedXY = s.MaxPrintSpeedXY;
    move.accelerationDistance = s.DistanceToReachFullSpeed;
    move.acceleration = s.EnableAcceleration;
    move.use3DGcode = s.Use3DGcode;
    move.incrementalE = s.UseIncrementalEcode;
    return move;
}
