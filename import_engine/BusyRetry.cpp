/*
 * Retries COM calls into OneNote while it answers RPC_E_CALL_REJECTED, pausing between tries. One
 * retry style makes two fixed retries; the other caps each pause by a shared BusyPatience budget
 * and checks for a user stop. Pauses go through a process-wide replaceable function, and the time
 * spent inside calls adds up in an atomic counter that SecondsInsideOneNoteCalls reports.
 */
#include "import_engine/OneNoteCalls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

namespace
{
std::mutex g_pauseLock;
BusyPause g_pause;
std::atomic<long long> g_nanosecondsInside{0};

// The pause function is copied under the lock and called outside it, so a long pause never blocks
// SetBusyPause.
void Pause(DWORD milliseconds)
{
    BusyPause pause;
    {
        std::lock_guard guard(g_pauseLock);
        pause = g_pause;
    }
    if (pause)
        pause(milliseconds);
    else
        Sleep(milliseconds);
}

// The call, its time added to the time spent inside OneNote's calls.
HRESULT Timed(const std::function<HRESULT()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = call();
    // The add is atomic, so calls on several threads add their time without a lock.
    g_nanosecondsInside +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    return hr;
}
} // namespace

BusyPause SetBusyPause(BusyPause pause)
{
    std::lock_guard guard(g_pauseLock);
    return std::exchange(g_pause, std::move(pause));
}

HRESULT RetryWhileBusy(const std::function<HRESULT()>& call)
{
    // Each try is timed on its own, so the pauses between tries are not counted as time inside
    // OneNote.
    return RetryWhileApplicationBusy([&] { return Timed(call); });
}

HRESULT RetryWhileApplicationBusy(const std::function<HRESULT()>& call)
{
    HRESULT hr = call();
    // Worked example: three rejections give three calls, with pauses of 500 and then 2500 ms
    // between them, and the last rejection is returned.
    for (const DWORD pause : {500u, 2500u})
    {
        if (hr != RPC_E_CALL_REJECTED)
            break;
        Pause(pause);
        hr = call();
    }
    return hr;
}

HRESULT RetryWhileBusyWithin(const std::function<HRESULT()>& call, BusyPatience& patience)
{
    HRESULT hr = Timed(call);
    // The first pause is 500 ms and each later one 2500 ms, each cut to what patience has left. A
    // pause of 0, or a stop asked before or after the pause, returns the last rejection without
    // another call.
    for (DWORD next = 500; hr == RPC_E_CALL_REJECTED; next = 2500)
    {
        const DWORD pause = std::min(next, patience.Left());
        if (pause == 0 || patience.StopAsked())
            break;
        Pause(pause);
        patience.Spend(pause);
        if (patience.StopAsked())
            break;
        hr = Timed(call);
    }
    return hr;
}

HRESULT RetryWhileBusyFor(const std::function<HRESULT()>& call, DWORD patienceMilliseconds)
{
    // A fresh budget for this call alone: nothing spent here is shared with other steps.
    BusyPatience patience(patienceMilliseconds);
    return RetryWhileBusyWithin(call, patience);
}

double SecondsInsideOneNoteCalls()
{
    return static_cast<double>(g_nanosecondsInside.load()) / 1e9;
}
