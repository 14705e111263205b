// Why the PC was (or was to be) reset: one fact, read by the reset door, the
// metrics, the reset history and the next start's "Last run" line.
#pragma once

namespace torvik {

// The causes that send the board its reset command come first, in the metrics'
// label order; the scheduled restart asks Windows instead and comes last.
enum class ResetCause { Program, Adapters, AdaptersMonitored, Website, ResetNow, Hung, File, Command, Miner, Scheduled, Count };

constexpr int kResetCauseCount = static_cast<int>(ResetCause::Count);
// The causes whose reset goes to the board, the first of the enum.
constexpr int kBoardResetCauseCount = static_cast<int>(ResetCause::Scheduled);

}  // namespace torvik
