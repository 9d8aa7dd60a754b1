#pragma once

#include <string>

// The progress bar: conversion layers, print lines.  LetEventsRun gives the
// front end a chance to process pending events (the window repaints).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetMaximum(double maximum) = 0;
    virtual void SetValue(double value) = 0;
    virtual void SetLabel(const std::string& label) = 0;
    virtual void LetEventsRun() = 0;
};
