#pragma once

#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "core/program_fault.hpp"

namespace orvalen {

// Shared state of the host that commands reach by type. Each type is registered once;
// a second registration is a programming error.
class StateRegistry {
 public:
  template <class T>
  T& manage(std::shared_ptr<T> state) {
    const auto [it, inserted] = states_.try_emplace(std::type_index(typeid(T)), state);
    if (!inserted) {
      stopOnProgramFault(std::string("state registered twice: ") + typeid(T).name());
    }
    return *state;
  }

  template <class T>
  T& get() const {
    const auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) {
      stopOnProgramFault(std::string("state not registered: ") + typeid(T).name());
    }
    return *std::any_cast<std::shared_ptr<T>>(it->second);
  }

 private:
  std::unordered_map<std::type_index, std::any> states_;
};

}  // namespace orvalen
