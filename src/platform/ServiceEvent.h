#pragma once
#include <functional>
#include <utility>
#include <vector>

// An event of a platform service: handlers are added and removed by the id Add returned.
// A handler may remove itself (or others) while the event is raised.
template <class... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        handlers.emplace_back(++lastId, std::move(handler));
        return lastId;
    }
    void Remove(int id) { std::erase_if(handlers, [id](const auto& h) { return h.first == id; }); }
    bool Empty() const { return handlers.empty(); }

    void Raise(Args... args) const {
        const auto copy = handlers;
        for (const auto& [id, handler] : copy) handler(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers;
    int lastId = 0;
};
