/*
 * Decodes fuzz input into one value or memory block per parameter of an API function, then hands
 * these out as typed arguments. The constructor does all the decoding and allocating in three
 * passes; after that next() moves a cursor along the list and describe() prints it. counting()
 * links an array or buffer to the integer parameter that gives its size. For input arrays and text
 * buffers that integer may be lowered to the allocation limit, so the size the called function
 * receives does not exceed the memory behind it.
 */
#include "args/call_arguments.h"

#include <cstdio>
#include <cstring>

#include "args/argument_values.h"

namespace tovrin::fuzz {

namespace {

bool is_output(api::ParamType type) {
    return type == api::ParamType::kBuffer || type == api::ParamType::kIntOut ||
           type == api::ParamType::kDoubleOut || type == api::ParamType::kIntArrayOut ||
           type == api::ParamType::kDoubleArrayOut;
}

}  // namespace

// Keeps a reference to function and pointers into api::kParams, so both must outlive the object.
// Input bytes are used in the order of the passes, not of the parameters: with an array listed
// before its count, the count is still decoded first.
CallArguments::CallArguments(FuzzInput& input, const api::Function& function,
                             std::size_t record_bound)
    : function_(function) {
    // The vector gets its final size here and does not grow later, so the pointers counting()
    // returns into it stay valid.
    arguments_.resize(static_cast<std::size_t>(function.param_count));
    for (int index = 0; index < function.param_count; ++index) {
        arguments_[static_cast<std::size_t>(index)].param =
            &api::kParams[function.first_param + index];
    }
    // Values first, in order, so that an array counted by a later parameter
    // knows its length; then the input arrays; then the outputs.
    for (Argument& argument : arguments_) {
        switch (argument.param->type) {
            case api::ParamType::kInt:
                argument.integer = take_int(input);
                break;
            case api::ParamType::kDouble:
                argument.real = take_real(input);
                break;
            case api::ParamType::kText:
                argument.text = take_text(input, argument.text_length);
                break;
            default:
                break;
        }
    }
    for (Argument& argument : arguments_) {
        if (argument.param->type != api::ParamType::kDoubleArrayIn) continue;
        argument.reals.resize(input_array_length(*argument.param));
        for (double& value : argument.reals) value = take_real(input);
    }
    // Outputs use up no input bytes. This pass needs the integers of the first one, and a size
    // lowered here is the one take() later passes on.
    for (Argument& argument : arguments_) {
        if (!is_output(argument.param->type)) continue;
        argument.output = std::make_unique<GuardedBytes>(
            function.name, argument.param->name, output_bytes(*argument.param, record_bound),
            argument.param->type == api::ParamType::kBuffer);
    }
}

CallArguments::Argument* CallArguments::counting(const api::Param& param) {
    if (param.length_param == nullptr) return nullptr;
    for (Argument& other : arguments_) {
        // The type has to match as well as the name. An array counted through an int* output has
        // no count before the call, so the result is null and the caller falls back to a fixed
        // length or the record bound.
        if (std::strcmp(other.param->name, param.length_param) == 0 &&
            other.param->type == api::ParamType::kInt) {
            return &other;
        }
    }
    return nullptr;
}

std::size_t CallArguments::input_array_length(const api::Param& param) {
    Argument* count = counting(param);
    if (count == nullptr) return static_cast<std::size_t>(param.length);
    // A caller's array holds what its count says; counts past what a run
    // can allocate are brought down to it, arrays and count alike.
    if (count->integer > kMaxInputArray) count->integer = kMaxInputArray;
    // A negative count gives an empty array, but the count itself stays negative and reaches the
    // function that way. When two arrays share a count of 5000, the first lowers it to 1024 and
    // the second finds 1024 already there.
    return count->integer < 0 ? 0 : static_cast<std::size_t>(count->integer);
}

std::size_t CallArguments::output_bytes(const api::Param& param, std::size_t record_bound) {
    const auto length = static_cast<std::size_t>(param.length);
    switch (param.type) {
        case api::ParamType::kBuffer:
            if (Argument* size = counting(param)) {
                // A caller's buffer holds what its size says; sizes past what
                // a run allocates are brought down to it.
                if (size->integer > kMaxInputArray) size->integer = kMaxInputArray;
                // Zero and negative sizes give a buffer of no bytes, while the size argument is
                // passed on unchanged.
                return size->integer > 0 ? static_cast<std::size_t>(size->integer) : 0;
            }
            return length;
        case api::ParamType::kIntOut:
            return sizeof(int);
        case api::ParamType::kDoubleOut:
            return sizeof(double);
        case api::ParamType::kIntArrayOut:
            return length * sizeof(int);
        case api::ParamType::kDoubleArrayOut:
            // The size depends on a count, so it is worked out below the switch.
            break;
        default:
            return 0;
    }
    // Counted by an input (maxValues): that many, up to what the meter can
    // send; counted by an output: what the meter can send.
    std::size_t records = record_bound;
    if (const Argument* count = counting(param); count != nullptr) {
        records = count->integer < 0 ? 0 : static_cast<std::size_t>(count->integer);
        // Unlike the buffer size above, the count keeps its value. With a record bound of 108 and
        // a count of 5000 the array holds 108 doubles, while the function is still told 5000.
        if (records > record_bound) records = record_bound;
    }
    return records * sizeof(double);
}

CallArguments::Argument& CallArguments::next(const char* c_type) {
    // Compares the type the caller asks for with the one the API description lists at this
    // position. Once all arguments are taken, next_ equals the size and the return below would
    // index past the end, so this relies on report_fault() not returning.
    if (next_ >= arguments_.size() || std::strcmp(arguments_[next_].param->c_type, c_type) != 0) {
        report_fault(function_.name, "the fuzz table disagrees with the API description");
    }
    return arguments_[next_++];
}

std::string CallArguments::describe() const {
    std::string text;
    // A double printed with %.17g needs at most 24 characters: sign, 17 digits, point and an
    // exponent such as e-308.
    char value[64];
    for (const Argument& argument : arguments_) {
        if (!text.empty()) text += ", ";
        switch (argument.param->type) {
            case api::ParamType::kInt:
                // Shows the integer as the function received it, after any lowering by the size
                // functions.
                std::snprintf(value, sizeof value, "%d", argument.integer);
                break;
            case api::ParamType::kDouble:
                std::snprintf(value, sizeof value, "%.17g", argument.real);
                break;
            case api::ParamType::kText:
                std::snprintf(value, sizeof value, "text(%zu)", argument.text_length);
                break;
            case api::ParamType::kDoubleArrayIn:
                std::snprintf(value, sizeof value, "reals[%zu]", argument.reals.size());
                break;
            default:
                std::snprintf(value, sizeof value, "out");
                break;
        }
        text += value;
    }
    return text;
}

}  // namespace tovrin::fuzz
