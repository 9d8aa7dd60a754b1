#pragma once

#include <cstddef>
#include <string>

// The progress bar: conversion layers, print lines.  LetEventsRun gives the
// front end a chance to process pending events (the window repaints).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetMaximum(double maximum) = 0;
    virtual void SetValue(double value) = 0;
    virtual void SetLabel(const std::string& label) = 0;
    // How many times LetEventsRun will be called, once the work knows it.
    virtual void SetStepCount(std::size_t) {}
    virtual void LetEventsRun() = 0;
};
