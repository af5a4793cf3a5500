#pragma once

#include <functional>
#include <string>

namespace eng {

/// The usage-analytics client. Each report becomes one JSON line in `analytics.log` in the log folder,
/// with the wall-clock time, the report's name and its fields. The log is bounded: past `kMaxLogBytes` it
/// becomes `analytics.log.1` (replacing the older one) and a new log starts. The application key is never
/// written, only a short digest of it. Engine
/// thread only; one process-wide client.
class Analytics {
  public:
    static constexpr long kMaxLogBytes = 1024 * 1024;

    static void start(const std::string& appKey, const std::string& channel);
    /// Frame time in seconds; adds up the time in the foreground, reported with each background and end.
    static void tick(float dt);
    static void onBackground();
    static void onForeground();
    static void end();

    static void setUserInfo(const std::string& userId, int sex, int age, const std::string& platform);
    static void setUserLevel(const std::string& level);
    static void startLevel(const std::string& level);
    static void finishLevel(const std::string& level);
    static void failLevel(const std::string& level);
    static void buy(const std::string& item, int count, double price);
    static void pay(double amount, int source, const std::string& item, int count, double price);
    static void event(const std::string& name, const std::string& label = {});

    /// Hears every report but `tick` as its name and its fields as compact JSON. For the driver.
    using Listener = std::function<void(const std::string& report, const std::string& fieldsJson)>;
    static void setListener(Listener listener);

    /// Where the log goes ("" until the first line is written); tests point it elsewhere with `setLogFile`.
    [[nodiscard]] static std::string logFile();
    static void setLogFile(const std::string& path);
};

}  // namespace eng
