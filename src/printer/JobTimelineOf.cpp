/*
 * Feeds a job's lines in order to the estimate; a read error discards the partial result and
 * returns only the line count.
 */
#include "printer/JobTimelineOf.h"

#include "printer/JobSource.h"
#include "printer/JobStore.h"

JobTimeline TimelineOf(JobStore& job, const EstimateOptions& options) {
    JobTimelineEstimate estimate(options, job.Size());
    try {
        for (std::size_t i = 0; i < job.Size(); ++i) estimate.AddLine(job.Line(i));
    } catch (const JobReadError&) {
        JobTimeline unknown;
        unknown.lines = job.Size();
        return unknown;
    }
    return estimate.Finish();
}
