/*
 * Checks the history that keeps recent temperature readings within a sliding time window. Adding a
 * reading can append a sample, update the newest one or change nothing, and the tests tell these
 * apart by the size and the samples returned. The tests pass the times in themselves, in seconds,
 * so nothing waits for a clock.
 */
#include <gtest/gtest.h>

#include "printer/TemperatureHistory.h"

namespace {

// The bed values stay unset, as in a report that names the nozzle alone.
TemperatureReading Nozzle(double value, double target) {
    TemperatureReading reading;
    reading.nozzle = value;
    reading.nozzleTarget = target;
    return reading;
}

TEST(TemperatureHistoryTest, KeepsTheLastTenMinutesOldestFirst) {
    TemperatureHistory history;
    // The last reading, at 900 s, is 20 + 90 = 110 degrees. The window then reaches back to 300 s,
    // and 600 / 3 + 1 gives the 201 samples.
    for (int second = 0; second <= 900; second += 3) history.Add(second, Nozzle(20 + second / 10.0, 200));
    std::vector<TemperatureSample> samples = history.Samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().seconds, 900);
    EXPECT_DOUBLE_EQ(*samples.back().reading.nozzle, 110);
    EXPECT_EQ(samples.front().seconds, 300);  // exactly ten minutes before the newest stays
    EXPECT_EQ(samples.size(), 201u);
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_LT(samples[i - 1].seconds, samples[i].seconds);
}

TEST(TemperatureHistoryTest, AQuietSpellEmptiesAllButTheNewReading) {
    TemperatureHistory history;
    history.Add(0, Nozzle(20, 0));
    history.Add(10, Nozzle(21, 0));
    // One second more than the window after the reading at 10, so that one has to go as well.
    history.Add(10 + TemperatureHistory::WindowSeconds + 1, Nozzle(22, 0));
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_DOUBLE_EQ(*history.Samples()[0].reading.nozzle, 22);
}

TEST(TemperatureHistoryTest, AFloodOfReportsStaysBounded) {
    TemperatureHistory history;
    // The readings span almost 2000 s, over three windows. The size limit must not be met by
    // dropping samples too early, so the span is checked too.
    for (int i = 0; i < 200000; ++i) history.Add(i * 0.01, Nozzle(20 + i % 7, 200));
    EXPECT_LE(history.Size(), static_cast<size_t>(TemperatureHistory::MaxSamples));
    std::vector<TemperatureSample> samples = history.Samples();
    EXPECT_GE(samples.back().seconds - samples.front().seconds, TemperatureHistory::WindowSeconds - 1);
}

// Reports closer together than the spacing make one sample with the newest
// values; what the newer one lacks (the bed of a heating report) stays.
TEST(TemperatureHistoryTest, CloseReadingsUpdateTheNewestSample) {
    TemperatureHistory history;
    TemperatureReading full = Nozzle(180, 200);
    full.bed = 55;
    full.bedTarget = 60;
    history.Add(100, full);
    history.Add(100.2, Nozzle(181, 200));
    ASSERT_EQ(history.Size(), 1u);
    TemperatureSample sample = history.Samples()[0];
    // The sample keeps the time of its first reading. If the time moved with each update, a steady
    // stream of close readings would never start a new sample.
    EXPECT_EQ(sample.seconds, 100);
    EXPECT_DOUBLE_EQ(*sample.reading.nozzle, 181);
    EXPECT_DOUBLE_EQ(*sample.reading.bed, 55);
    history.Add(100 + TemperatureHistory::SpacingSeconds, Nozzle(182, 200));
    EXPECT_EQ(history.Size(), 2u);
}

TEST(TemperatureHistoryTest, IgnoresEmptyAndOutOfOrderReadings) {
    TemperatureHistory history;
    history.Add(5, TemperatureReading{});
    EXPECT_EQ(history.Size(), 0u);
    history.Add(50, Nozzle(30, 0));
    // An earlier time than the newest sample's is dropped, not merged, so the 99 must not appear.
    history.Add(40, Nozzle(99, 0));
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_DOUBLE_EQ(*history.Samples()[0].reading.nozzle, 30);
}

}  // namespace
