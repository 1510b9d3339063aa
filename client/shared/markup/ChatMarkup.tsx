import { Check, Copy, ExternalLink } from "lucide-react";
import { Fragment, useMemo, useState, type ReactNode } from "react";
import { parseChatMarkup, type BlockNode, type InlineNode, type KnownNames } from "./chatMarkup";

interface ChatMarkupProps {
  text: string;
  names?: KnownNames;
  /** The signed-in user's id: their own mentions look different. */
  ownUserId?: string | null;
  onMention?: (userId: string) => void;
}

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

function CopyButton({ text, label, copiedFor, className }: { text: string; label: string; copiedFor: number; className?: string }) {
  const [copied, setCopied] = useState(false);
  return (
    <button
      type="button"
      aria-label={label}
      title={copied ? "Copiado" : label}
      className={className ?? "ml-0.5 inline-flex rounded p-0.5 align-middle text-zinc-400 opacity-0 hover:text-zinc-700 group-hover/link:opacity-100"}
      onClick={(event) => {
        event.preventDefault();
        event.stopPropagation();
        void copyText(text).then((done) => {
          if (!done) return;
          setCopied(true);
          setTimeout(() => setCopied(false), copiedFor);
        });
      }}
    >
      {copied ? <Check className="size-3" aria-hidden /> : <Copy className="size-3" aria-hidden />}
      {copied && <span className="sr-only">Copiado</span>}
    </button>
  );
}

function Inline({ nodes, props }: { nodes: readonly InlineNode[]; props: ChatMarkupProps }): ReactNode {
  return nodes.map((node, index) => {
    switch (node.type) {
      case "text":
        return <Fragment key={index}>{node.text}</Fragment>;
      case "emoji":
        return (
          <span key={index} className="chat-emoji text-[1.15em] leading-none">
            {node.text}
          </span>
        );
      case "bold":
        return <strong key={index}><Inline nodes={node.children} props={props} /></strong>;
      case "italic":
        return <em key={index}><Inline nodes={node.children} props={props} /></em>;
      case "strike":
        return <s key={index}><Inline nodes={node.children} props={props} /></s>;
      case "underline":
        return <u key={index}><Inline nodes={node.children} props={props} /></u>;
      case "code":
        return (
          <code key={index} className="rounded bg-zinc-100 px-1 font-mono text-[0.9em] dark:bg-zinc-800">
            {node.text}
          </code>
        );
      case "everyone":
        return (
          <span key={index} data-testid="mention-everyone" className="rounded bg-amber-100 px-0.5 font-medium text-amber-900 dark:bg-amber-900 dark:text-amber-100">
            {node.text}
          </span>
        );
      case "mention": {
        const own = props.ownUserId !== null && props.ownUserId !== undefined && node.userId === props.ownUserId;
        return own ? (
          <span key={index} data-testid="mention" className="rounded bg-violet-200 px-0.5 font-semibold text-violet-900 dark:bg-violet-800 dark:text-violet-100">
            {node.text}
          </span>
        ) : (
          <button
            key={index}
            type="button"
            data-testid="mention"
            className="rounded bg-violet-100 px-0.5 font-medium text-violet-800 hover:underline dark:bg-violet-900 dark:text-violet-100"
            onClick={() => props.onMention?.(node.userId)}
          >
            {node.text}
          </button>
        );
      }
      case "link":
        // Outside pages open in a new window, which the desktop app hands to the system browser.
        return (
          <span key={index} className="group/link">
            <a href={node.href} target="_blank" rel="noopener noreferrer" className="break-all text-sky-700 underline dark:text-sky-300">
              {node.text}
            </a>
            {node.kind === "web" && (
              <a href={node.href} target="_blank" rel="noopener noreferrer" aria-label="Abrir" className="ml-0.5 inline-flex rounded p-0.5 align-middle text-zinc-400 opacity-0 hover:text-zinc-700 group-hover/link:opacity-100">
                <ExternalLink className="size-3" aria-hidden />
              </a>
            )}
            <CopyButton text={node.kind === "email" ? node.text : node.href} label="Copiar" copiedFor={4_000} />
          </span>
        );
    }
  });
}

function CodeBlock({ text }: { text: string }) {
  const [copied, setCopied] = useState(false);
  return (
    <div className="relative my-1 rounded bg-zinc-900 text-zinc-100">
      <button
        type="button"
        className="absolute top-1 right-1 rounded px-1.5 py-0.5 text-xs text-zinc-300 hover:bg-zinc-700"
        onClick={() =>
          void copyText(text).then((done) => {
            if (!done) return;
            setCopied(true);
            setTimeout(() => setCopied(false), 2_000);
          })
        }
      >
        {copied ? "Copiado" : "Copiar"}
      </button>
      <pre className="overflow-x-auto p-2 pr-16 font-mono text-xs whitespace-pre">{text}</pre>
    </div>
  );
}

function Block({ block, props }: { block: BlockNode; props: ChatMarkupProps }) {
  switch (block.type) {
    case "code_block":
      return <CodeBlock text={block.text} />;
    case "lines":
      return (
        <p className="break-words whitespace-pre-wrap">
          {block.lines.map((line, index) => (
            <Fragment key={index}>
              {index > 0 && <br />}
              <Inline nodes={line} props={props} />
            </Fragment>
          ))}
        </p>
      );
    case "quote":
      return (
        <blockquote className="border-l-4 border-zinc-300 pl-2 text-zinc-600 dark:border-zinc-600 dark:text-zinc-300">
          <Inline nodes={block.children} props={props} />
        </blockquote>
      );
    case "bullet":
      return (
        <div className="flex gap-2 pl-2">
          <span aria-hidden>•</span>
          <span className="min-w-0 break-words"><Inline nodes={block.children} props={props} /></span>
        </div>
      );
    case "numbered":
      return (
        <div className="flex gap-2 pl-2">
          <span>{block.number}.</span>
          <span className="min-w-0 break-words"><Inline nodes={block.children} props={props} /></span>
        </div>
      );
    case "table":
      return (
        <div className="my-1 overflow-x-auto">
          <table className="border-collapse text-xs">
            <thead>
              <tr>
                {block.header.map((cell, index) => (
                  <th key={index} className="border border-zinc-300 px-2 py-1 text-left dark:border-zinc-600">
                    <Inline nodes={cell} props={props} />
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {block.rows.map((row, r) => (
                <tr key={r}>
                  {row.map((cell, c) => (
                    <td key={c} className="border border-zinc-300 px-2 py-1 dark:border-zinc-600">
                      <Inline nodes={cell} props={props} />
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
  }
}

/** Message text with its markup, drawn as React text nodes: no HTML is ever injected. */
export function ChatMarkup(props: ChatMarkupProps) {
  const { text, names } = props;
  const blocks = useMemo(() => parseChatMarkup(text, names), [text, names]);
  return (
    <div className="flex flex-col gap-0.5 text-sm" data-testid="chat-markup">
      {blocks.map((block, index) => (
        <Block key={index} block={block} props={props} />
      ))}
    </div>
  );
}
