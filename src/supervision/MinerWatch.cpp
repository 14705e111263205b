/*
 * Runs the miner rule step by step. Configure turns the settings into the API setup and the rule's
 * settings, and sets on_. EverySecond hands a look to the probe once per kLookEverySeconds calls.
 * TakeAnswer and Judge turn each answer, or its absence, into a reading for the rule, judged at
 * the clock's monotonic now.
 */
#include "supervision/MinerWatch.h"

#include "supervision/MinerTexts.h"

namespace torvik {

std::string MinerWatch::Configure(const Settings& settings) {
    // on_ drops first, so an empty or unusable MinerApi leaves the rule off even after an earlier
    // successful Configure.
    on_ = false;
    if (settings.minerApi.empty()) return "";
    MinerKeys keys;
    keys.api = settings.minerApi;
    keys.request = settings.minerApiRequest;
    keys.path = settings.minerApiPath;
    keys.unit = settings.minerApiUnit;
    keys.token = settings.minerApiToken;
    keys.minHashrate = settings.minHashrate;
    keys.minGpuHashrate = settings.minGpuHashrate;
    keys.sharesMinutes = settings.sharesMinutes;
    const MinerKeyError error = ReadMinerKeys(keys, setup_);
    // On an error, on_ stays false and the returned line says why.
    if (error != MinerKeyError::None) return MinerKeyErrorLine(error, settings.language);
    settings_.minimum = setup_.minimum;
    settings_.gpuMinimum = setup_.gpuMinimum;
    settings_.hashrateMinutes = settings.hashrateMinutes;
    settings_.graceMinutes = settings.minerGraceMinutes;
    settings_.sharesMinutes = settings.sharesMinutes;
    settings_.restartCommand = settings.minerRestart;
    settings_.address = setup_.api.Address();
    const bool http = setup_.api.transport == MinerTransport::Http;
    settings_.url = (http ? "http://" : "tcp://") + settings_.address;
    settings_.path = http ? setup_.api.request : "";
    settings_.trex = setup_.api.preset == "trex";
    settings_.language = settings.language;
    // The rule is started with the time of this Configure.
    rule_.Started(clock_.MonotonicMs());
    on_ = true;
    return "";
}

std::optional<MinerJudgement> MinerWatch::EverySecond() {
    // The countdown starts at 0, so the first call looks. After that it is set to 9, and the next
    // look comes 10 calls later.
    if (!on_ || secondsToLook_-- > 0) return std::nullopt;
    secondsToLook_ = kLookEverySeconds - 1;
    std::optional<MinerJudgement> judged = TakeAnswer();  // an answer not yet taken goes first
    // A look still out is not restarted: it counts as one more look without an answer.
    if (probe_.InFlight()) {  // given up on and still out: this look is one more without an answer
        // This runs only when TakeAnswer judged nothing, so each step yields at most one
        // judgement.
        if (!judged) judged = Judge(MinerApiClient::Answer{});
        return judged;
    }
    probe_.Start(setup_.api);
    return judged;
}

std::optional<MinerJudgement> MinerWatch::TakeAnswer() {
    if (!on_) return std::nullopt;
    const std::optional<MinerApiClient::Answer> answer = probe_.Poll();
    if (!answer) return std::nullopt;
    return Judge(*answer);
}

MinerJudgement MinerWatch::Judge(const MinerApiClient::Answer& answer) {
    const long long now = clock_.MonotonicMs();
    // No answer at all is judged with a null reading.
    if (!answer.answered) return rule_.Judge(nullptr, now, settings_);
    MinerReading reading;
    if (answer.readable)
        reading = ReadMinerAnswer(answer.body, setup_.api);
    else
        reading.problem = MinerAnswerProblem::BadHttp;
    // The status is kept whether or not the body could be read.
    reading.status = answer.status;
    return rule_.Judge(&reading, now, settings_);
}

}  // namespace torvik
