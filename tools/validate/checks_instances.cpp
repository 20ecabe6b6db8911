// Several instances created, run and destroyed from several threads at once,
// as hosts do when they load a session.
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/validate/rig.h"

namespace validate {

namespace {

Outcome severalThreadsAtOnce(const Context& context) {
    // One handle kept for the whole check, so the library stays loaded while
    // instances come and go.
    void* keep = dlopen(context.pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!keep) return fail(std::string("cannot load: ") + dlerror());
    step("instances created, run and closed on 4 threads at once");
    std::mutex problemMutex;
    std::string problem;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < 4) {
            }
            for (int i = 0; i < 5; ++i) {
                Outcome failure;
                auto rig = loadRig(context, &failure);
                std::string why;
                bool ok = rig != nullptr;
                if (rig) {
                    rig->start(t % 2 ? 48000.0f : 44100.0f, 256);
                    if (rig->effect()->numParams > 0) rig->plugin().setParameter(i % rig->effect()->numParams, 0.3f);
                    ok = rig->run(Signal::kNoise, 0.05, 256, &why);
                    rig->stop();
                    rig->plugin().close();
                } else {
                    why = failure.detail;
                }
                if (!ok) {
                    std::lock_guard<std::mutex> lock(problemMutex);
                    if (problem.empty()) problem = why;
                }
            }
        });
    for (auto& t : threads) t.join();
    dlclose(keep);
    return problem.empty() ? pass() : fail(problem);
}

}  // namespace

void addInstanceChecks(std::vector<Check>& checks) {
    checks.push_back({"instances/created-and-destroyed-on-several-threads", severalThreadsAtOnce});
}

}  // namespace validate
