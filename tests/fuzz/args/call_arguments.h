// The arguments of one exported call, decoded from the fuzz input
// (argument_values.h): first the numbers and texts in the order the API
// description lists them, then the input arrays (of their fixed length, or
// of as many elements as their count parameter says, a count above 1024
// brought down to it), each element a real. Every output is allocated as
// its documented size and guarded (guarded_output.h): text buffers of their
// least length, fixed arrays of their length, the cooling-curve arrays of
// as many records as maxValues counts or, for the unbounded read-out, of
// more records than the input can describe. The guards are checked when
// the object goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "support/fuzz_input.h"
#include "support/guarded_output.h"
#include "tovrin_api_table.h"

namespace tovrin::fuzz {

class CallArguments {
public:
    CallArguments(FuzzInput& input, const api::Function& function, std::size_t record_bound);

    // The next argument, typed as the function's parameter; aborts when the
    // API description gives the parameter another type.
    template <typename T>
    T take() {
        Argument& argument = next(c_type<T>());
        if constexpr (std::is_same_v<T, int>) {
            return argument.integer;
        } else if constexpr (std::is_same_v<T, double>) {
            return argument.real;
        } else if constexpr (std::is_same_v<T, const char*>) {
            return argument.text.get();
        } else if constexpr (std::is_same_v<T, const double*>) {
            return argument.reals.data();
        } else {
            return reinterpret_cast<T>(argument.output->bytes());
        }
    }

    // The C type of T as tovrin.h spells it.
    template <typename T>
    static constexpr const char* c_type() {
        if constexpr (std::is_same_v<T, int>) return "int";
        if constexpr (std::is_same_v<T, double>) return "double";
        if constexpr (std::is_same_v<T, const char*>) return "const char*";
        if constexpr (std::is_same_v<T, char*>) return "char*";
        if constexpr (std::is_same_v<T, int*>) return "int*";
        if constexpr (std::is_same_v<T, double*>) return "double*";
        if constexpr (std::is_same_v<T, const double*>) return "const double*";
        return "?";
    }

    // "12, nan, text(3), out" for a trace line.
    std::string describe() const;

private:
    struct Argument {
        const api::Param* param = nullptr;
        int integer = 0;
        double real = 0.0;
        std::unique_ptr<char[]> text;
        std::size_t text_length = 0;
        std::vector<double> reals;
        std::unique_ptr<GuardedBytes> output;
    };

    static constexpr int kMaxInputArray = 1024;

    Argument& next(const char* c_type);
    // The integer parameter that counts param's elements, if one does.
    Argument* counting(const api::Param& param);
    std::size_t input_array_length(const api::Param& param);
    std::size_t output_bytes(const api::Param& param, std::size_t record_bound);

    const api::Function& function_;
    std::vector<Argument> arguments_;
    std::size_t next_ = 0;
};

}  // namespace tovrin::fuzz
