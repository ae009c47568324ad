/*
 * Decides whether a material input is shown by evaluating its visibleIf expression. The text is
 * split into tokens one at a time, reordered into postfix with an operator stack, and then
 * computed on a value stack; values are bools or floats and convert freely. Structural errors are
 * logged and answer true, so a broken expression tends to show the input instead of hiding it. A
 * token that can't be read only ends the scan, and whatever was read before it is still evaluated.
 * The numeric order of the operator codes is relied on in several places.
 */
#include "Runtime/Graphics/Substance/ProceduralVisibleIfEvaluator.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <deque>

namespace
{
    // Says which fields of a node count: boolean, number, or code together with input; an operator
    // uses code alone.
    enum VisibilityNodeKind
    {
        kVisibilityBool = 0,
        kVisibilityFloat = 1,
        kVisibilityInput = 2,
        kVisibilityOperator = 3,
    };

    // The values are load-bearing. They index the precedence table, codes up to kCodeOpen are
    // those after which a sign is unary, and from kCodeNegate on an operator in the postfix list
    // takes one operand. Inserting a code means checking all three uses.
    enum VisibilityCode
    {
        kCodeOr = 0,
        kCodeAnd = 1,
        kCodeEqual = 2,
        kCodeNotEqual = 3,
        kCodeGreater = 4,
        kCodeGreaterEqual = 5,
        kCodeLess = 6,
        kCodeLessEqual = 7,
        kCodeAdd = 8,
        kCodeSubtract = 9,
        kCodeMultiply = 10,
        kCodeDivide = 11,
        kCodeNegate = 12,
        kCodeToFloat = 13,
        kCodeNot = 14,
        kCodeOpen = 15,
        kCodeClose = 16,
        // Base of a small range: the component index is added to it, so x is 17 and w is 20. These
        // codes appear on input nodes, not on operators.
        kCodeComponentX = 17,
    };

    struct VisibilityNode
    {
        int kind = kVisibilityBool;
        int code = 0;
        bool boolean = false;
        float number = 0.0f;
        // Points to an input found through the material and isn't owned; nodes live only as long
        // as one evaluation.
        const SubstanceInput* input = nullptr;
    };

    const char* const kVisibilityPrefix = "ProceduralInput VisibleIf evaluator error: ";

    void VisibilityError(const char* message)
    {
        ErrorString(std::string(kVisibilityPrefix) + message);
    }

    void VisibilityWarning(const char* message)
    {
        WarningString(std::string(kVisibilityPrefix) + message);
    }

    int VisibilityPrecedence(int code)
    {
        // One entry per code from kCodeOr to kCodeClose, a higher number binding tighter: || is 0,
        // && 1, + and - 4, * and / 5, the unary operators 6. The entries for brackets are not
        // compared while sorting, because the loops stop at an opening bracket.
        static const int kPrecedence[] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7};
        return code >= 0 && code <= kCodeClose ? kPrecedence[code] : 8;
    }

    VisibilityNode VisibilityOperator(int code)
    {
        VisibilityNode node;
        node.kind = kVisibilityOperator;
        node.code = code;
        return node;
    }

    VisibilityNode VisibilityBool(bool value)
    {
        VisibilityNode node;
        node.kind = kVisibilityBool;
        node.boolean = value;
        return node;
    }

    VisibilityNode VisibilityFloat(float value)
    {
        VisibilityNode node;
        node.kind = kVisibilityFloat;
        node.number = value;
        return node;
    }

    // Any number other than 0 is true, negative ones included. An input or operator node isn't a
    // value at this stage, so it logs a warning and answers true.
    bool VisibilityToBool(const VisibilityNode& node)
    {
        switch (node.kind)
        {
            case kVisibilityBool:
                return node.boolean;
            case kVisibilityFloat:
                return node.number != 0.0f;
            case kVisibilityInput:
                VisibilityWarning("ProceduralInput token should have been converted to bool already.");
                return true;
            case kVisibilityOperator:
                VisibilityWarning("converting an operator to a bool is not supported.");
                return true;
            default:
                VisibilityWarning("unknown operator type during to-bool conversion.");
                return true;
        }
    }

    // Booleans become 1 or 0, which is what lets them take part in arithmetic and comparisons. The
    // fallback of 1 counts as true, in line with the conversion to bool.
    float VisibilityToFloat(const VisibilityNode& node)
    {
        switch (node.kind)
        {
            case kVisibilityBool:
                return node.boolean ? 1.0f : 0.0f;
            case kVisibilityFloat:
                return node.number;
            case kVisibilityInput:
                VisibilityWarning("ProceduralInput token should have been converted to float already.");
                return 1.0f;
            case kVisibilityOperator:
                VisibilityWarning("converting an operator to a float is not supported.");
                return 1.0f;
            default:
                VisibilityWarning("unknown operator type during to-float conversion.");
                return 1.0f;
        }
    }

    // Reads one token at text; false when none was read (done is set when
    // the scan ends there, normally or after a logged error).
    bool ReadVisibilityToken(const ProceduralMaterial& material, const char* text, bool afterOperatorOrStart, VisibilityNode& token,
                             int& consumed, bool& done)
    {
        // The order of the attempts below is part of the grammar: each scan works on the same
        // text, and the first that matches wins. The consumed length includes leading white space,
        // because %n counts it.
        char one[2] = {0, 0};
        int n = 0;
        // Signs go before numbers because %f would swallow them: in "5-3" it would read -3 as a
        // number, leaving two operands and no operator between them.
        if (std::sscanf(text, "%1s%n", one, &n) == 1 && (one[0] == '+' || one[0] == '-'))
        {
            const bool unary = afterOperatorOrStart;
            token = VisibilityOperator(one[0] == '+' ? (unary ? kCodeToFloat : kCodeAdd) : (unary ? kCodeNegate : kCodeSubtract));
            consumed = n;
            return true;
        }
        float number = 0.0f;
        n = 0;
        if (std::sscanf(text, "%f%n", &number, &n) == 1)
        {
            token = VisibilityFloat(number);
            consumed = n;
            return true;
        }
        // Two-character operators are tried before single ones; otherwise ">=" would be taken as
        // ">" and leave a stray "=".
        char two[3] = {0, 0, 0};
        n = 0;
        if (std::sscanf(text, "%2s%n", two, &n) == 1)
        {
            static const struct
            {
                const char* text;
                int code;
            } kPairs[] = {{"||", kCodeOr}, {"&&", kCodeAnd}, {"==", kCodeEqual}, {"!=", kCodeNotEqual}, {">=", kCodeGreaterEqual}, {"<=", kCodeLessEqual}};
            for (const auto& pair : kPairs)
            {
                if (std::memcmp(two, pair.text, 2) == 0)
                {
                    token = VisibilityOperator(pair.code);
                    consumed = n;
                    return true;
                }
            }
        }
        n = 0;
        if (std::sscanf(text, "%1s%n", one, &n) == 1)
        {
            // Square brackets get the same codes as round ones, so the two kinds group alike and
            // can close each other. The brackets of input["name"] don't get here, as that form is
            // consumed whole further down.
            static const struct
            {
                char letter;
                int code;
            } kSingles[] = {{'!', kCodeNot}, {'(', kCodeOpen}, {')', kCodeClose}, {'*', kCodeMultiply}, {'/', kCodeDivide},
                            {'<', kCodeLess}, {'>', kCodeGreater}, {'[', kCodeOpen}, {']', kCodeClose}};
            for (const auto& single : kSingles)
            {
                if (one[0] == single.letter)
                {
                    token = VisibilityOperator(single.code);
                    consumed = n;
                    return true;
                }
            }
        }
        char name[128];
        // The scan takes at most 127 characters, which leaves room for the terminator.
        std::memset(name, 0, sizeof(name));
        n = 0;
        // The bracketed form is tried first, then input.name. Since %n comes after the closing
        // characters, n stays 0 when they are missing even though the name itself was assigned.
        int assigned = std::sscanf(text, " input[\"%127[a-zA-Z0-9_$]\"]%n", name, &n);
        if (assigned != 1)
        {
            std::memset(name, 0, sizeof(name));
            n = 0;
            assigned = std::sscanf(text, " input.%127[a-zA-Z0-9_$]%n", name, &n);
        }
        // A name without its closing characters consumes nothing: it ends
        // the scan as an unrecognized token below.
        if (assigned == 1 && n > 0)
        {
            const SubstanceInput* input = material.FindSubstanceInput(name);
            if (input == nullptr)
            {
                // An unknown input stands for true, so a reference to it doesn't hide anything by
                // itself.
                token = VisibilityBool(true);
                consumed = n;
                return true;
            }
            char letter[2] = {0, 0};
            int componentLength = 0;
            int code = kCodeComponentX;
            // An optional suffix such as ".y" picks one component. The name's character set has no
            // dot, so in input.size.y the name ends at "size" and the suffix starts here.
            if (std::sscanf(text + n, ".%1[xyzw]%n", letter, &componentLength) == 1 && componentLength > 0)
            {
                // x, y and z are consecutive letters and give 0 to 2 by subtraction; w comes
                // before x in the alphabet and needs its own case.
                const int component = letter[0] == 'w' ? 3 : letter[0] - 'x';
                // A component index needs one more component than its number: ".z" is index 2 and
                // asks for at least 3.
                if (SubstanceInput::ComponentCount(input->internalType) < component + 1)
                {
                    char message[1024];
                    std::snprintf(message, sizeof(message), "%scomponent %c does not exist for input %s.", kVisibilityPrefix, letter[0], name);
                    ErrorString(message);
                    // Ends the scan, but the caller goes on to evaluate the tokens it already has.
                    done = true;
                    return false;
                }
                code = kCodeComponentX + component;
                n += componentLength;
            }
            token.kind = kVisibilityInput;
            token.code = code;
            token.input = input;
            consumed = n;
            return true;
        }
        char four[5] = {0, 0, 0, 0, 0};
        n = 0;
        // Exactly four characters are read, so "true)" still gives the literal and leaves the
        // bracket for the next call.
        if (std::sscanf(text, "%4s%n", four, &n) == 1 && std::memcmp(four, "true", 4) == 0)
        {
            token = VisibilityBool(true);
            consumed = n;
            return true;
        }
        char five[6] = {0, 0, 0, 0, 0, 0};
        n = 0;
        if (std::sscanf(text, "%5s%n", five, &n) == 1 && std::memcmp(five, "false", 5) == 0)
        {
            token = VisibilityBool(false);
            consumed = n;
            return true;
        }
        // Nothing matched, so the scan is over. If only white space is left this is the normal
        // end; otherwise the remaining text is logged, once.
        done = true;
        for (const char* rest = text; *rest != '\0'; ++rest)
        {
            if (*rest != ' ' && *rest != '\t' && *rest != '\n' && *rest != '\r' && *rest != '\v' && *rest != '\f')
            {
                char message[1024];
                std::snprintf(message, sizeof(message), "%sunrecognized token at the end of the visibleIf expression: %s", kVisibilityPrefix, text);
                ErrorString(message);
                break;
            }
        }
        return false;
    }

    bool EvaluateVisibleIf(const ProceduralMaterial& material, const std::string& expression)
    {
        // Holds the expression in postfix order. "1+2*3 > 6" becomes 1 2 3 * + 6 >, which gives 7
        // > 6 and so true.
        std::deque<VisibilityNode> output;
        std::deque<VisibilityNode> operators;
        const char* text = expression.c_str();
        size_t position = 0;
        // Starting as if after an opening bracket makes a sign at the very beginning unary.
        VisibilityNode previous = VisibilityOperator(kCodeOpen);
        for (bool done = false; !done;)
        {
            VisibilityNode token;
            int consumed = 0;
            // A closing bracket is left out because it ends an operand: in "(a)-1" the minus
            // subtracts, while in "(-1)" it negates.
            const bool afterOperator = previous.kind == kVisibilityOperator && previous.code <= kCodeOpen;
            if (!ReadVisibilityToken(material, text + position, afterOperator, token, consumed, done))
                break;
            position += size_t(consumed);
            previous = token;
            if (token.kind != kVisibilityOperator)
                output.push_back(token);
            else if (token.code == kCodeOpen)
                operators.push_back(token);
            else if (token.code == kCodeClose)
            {
                // Moves everything since the matching opening bracket to the output. That bracket
                // is then dropped, so brackets don't reach the postfix list.
                while (!operators.empty() && operators.back().code != kCodeOpen)
                {
                    output.push_back(operators.back());
                    operators.pop_back();
                }
                if (operators.empty())
                {
                    VisibilityError("mismatched parentheses.");
                    return true;
                }
                operators.pop_back();
            }
            else
            {
                // Operators that bind at least as tightly go out first. The "or equal" makes equal
                // ones group from the left: 8-3-2 is (8-3)-2 = 3, where a strict comparison would
                // give 8-(3-2) = 7.
                while (!operators.empty() && operators.back().code != kCodeOpen &&
                       VisibilityPrecedence(operators.back().code) >= VisibilityPrecedence(token.code))
                {
                    output.push_back(operators.back());
                    operators.pop_back();
                }
                operators.push_back(token);
            }
        }
        // The operators still waiting are taken from the top down, so those that bind tighter come
        // out before the looser ones below them.
        while (!operators.empty())
        {
            // An opening bracket never closed: the same error as a closing
            // bracket without its opening one, not an operand shortage.
            if (operators.back().code == kCodeOpen)
            {
                VisibilityError("mismatched parentheses.");
                return true;
            }
            output.push_back(operators.back());
            operators.pop_back();
        }
        // No tokens means no condition, for instance when the text is only white space, and the
        // input shows.
        if (output.empty())
            return true;

        std::deque<VisibilityNode> stack;
        for (const VisibilityNode& node : output)
        {
            if (node.kind == kVisibilityBool || node.kind == kVisibilityFloat)
            {
                stack.push_back(node);
                continue;
            }
            if (node.kind == kVisibilityInput)
            {
                const float* value = node.input->value.scalar;
                // An input of type 0 counts as a bool taken from its first value. Any other type
                // gives the chosen component as a float: code 18 minus 17 reads value[1].
                stack.push_back(node.input->type != 0 ? VisibilityFloat(value[node.code - kCodeComponentX]) : VisibilityBool(value[0] != 0.0f));
                continue;
            }
            // With brackets gone, the codes from here up are just negate, to-float and not.
            const bool unary = node.code >= kCodeNegate;
            // Checked before anything is popped, so an expression like "1 +" is reported instead
            // of reading from an empty stack.
            if (stack.size() < (unary ? 1u : 2u))
            {
                VisibilityError("not enough operands during RPN evaluation.");
                return true;
            }
            // The top of the stack is the right operand. The order matters for subtraction,
            // division and comparisons: "5-3" pops 3 first, then 5.
            const VisibilityNode right = stack.back();
            stack.pop_back();
            if (unary)
            {
                if (node.code == kCodeNegate)
                    stack.push_back(VisibilityFloat(-VisibilityToFloat(right)));
                else if (node.code == kCodeToFloat)
                    stack.push_back(VisibilityFloat(VisibilityToFloat(right)));
                else
                    stack.push_back(VisibilityBool(!VisibilityToBool(right)));
                continue;
            }
            const VisibilityNode left = stack.back();
            stack.pop_back();
            switch (node.code)
            {
                case kCodeOr:
                case kCodeAnd:
                {
                    // Both sides have already been computed by now, so there is no
                    // short-circuiting, and a warning or error in either side is logged regardless
                    // of the other.
                    const bool l = VisibilityToBool(left);
                    const bool r = VisibilityToBool(right);
                    stack.push_back(VisibilityBool(node.code == kCodeOr ? (l || r) : (l && r)));
                    break;
                }
                default:
                {
                    // The remaining operators, equality included, compare as floats. So true == 1
                    // holds, while true == 2 doesn't, although 2 on its own counts as true.
                    const float l = VisibilityToFloat(left);
                    const float r = VisibilityToFloat(right);
                    switch (node.code)
                    {
                        case kCodeEqual: stack.push_back(VisibilityBool(l == r)); break;
                        case kCodeNotEqual: stack.push_back(VisibilityBool(l != r)); break;
                        case kCodeGreater: stack.push_back(VisibilityBool(l > r)); break;
                        case kCodeGreaterEqual: stack.push_back(VisibilityBool(l >= r)); break;
                        case kCodeLess: stack.push_back(VisibilityBool(l < r)); break;
                        case kCodeLessEqual: stack.push_back(VisibilityBool(l <= r)); break;
                        case kCodeAdd: stack.push_back(VisibilityFloat(l + r)); break;
                        case kCodeSubtract: stack.push_back(VisibilityFloat(l - r)); break;
                        case kCodeMultiply: stack.push_back(VisibilityFloat(l * r)); break;
                        // Division is what remains of the codes. Under IEEE arithmetic a zero
                        // divisor gives infinity or NaN, and both differ from 0, so as a final
                        // result they count as true.
                        default: stack.push_back(VisibilityFloat(l / r)); break;
                    }
                    break;
                }
            }
        }
        if (stack.empty())
        {
            VisibilityError("empty stack at the end of RPN evaluation.");
            return true;
        }
        // Operands without an operator between them end up here: "1 2" leaves two values, and the
        // input is shown.
        if (stack.size() > 1)
        {
            VisibilityError("too many operands left in the stack at the end of RPN evaluation.");
            return true;
        }
        return VisibilityToBool(stack.back());
    }
}

bool IsProceduralInputVisible(const ProceduralMaterial& material, const std::string& name)
{
    // An unknown name has nothing to hide: it shows, as a reference to an
    // unknown input inside an expression does.
    const SubstanceInput* input = material.FindSubstanceInput(name);
    if (input == nullptr)
        return true;
    // An input without a condition is shown and skips the parser.
    if (input->visibleIf.empty())
        return true;
    return EvaluateVisibleIf(material, input->visibleIf);
}
