import { format, startOfToday } from "date-fns";
import { Popover } from "radix-ui";
import { useState } from "react";
import { DayPicker } from "react-day-picker";
import "react-day-picker/style.css";
import { enUS, ptBR } from "react-day-picker/locale";
import { useTranslation } from "react-i18next";
import { FormDialog } from "../../../enterprise/components/Dialogs";
import { dateLanguage } from "../../../shared/dateLabels";
import { checkSchedule, dayButtonLabel, defaultSlot, deviceTimeZone, slotLabel, TIME_SLOTS, type CalendarDay } from "./scheduleTime";

interface ScheduleDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Whether the message has text, an attachment or a kept clip. */
  hasContent: boolean;
  busy: boolean;
  /** The moment chosen, as an ISO instant in UTC. */
  onConfirm: (scheduledAt: string) => void;
}

/** "Programar mensagem": a day from today on, a quarter-hour of that day, in the device's time zone. */
export function ScheduleDialog(props: ScheduleDialogProps) {
  return (
    <FormDialog open={props.open} onOpenChange={props.onOpenChange} title="Programar mensagem">
      {props.open && <ScheduleForm {...props} />}
    </FormDialog>
  );
}

function ScheduleForm({ onOpenChange, hasContent, busy, onConfirm }: ScheduleDialogProps) {
  const { t, i18n } = useTranslation();
  const zone = deviceTimeZone();
  const [day, setDay] = useState<CalendarDay | null>(null);
  const [slot, setSlot] = useState(() => defaultSlot(new Date(), zone));
  const [calendarOpen, setCalendarOpen] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);

  const confirm = () => {
    const check = checkSchedule({ hasContent, day, slot, zone, now: new Date() });
    if (!check.ok) setRefusal(check.message);
    else {
      setRefusal(null);
      onConfirm(check.scheduledAt);
    }
  };

  const selected = day ? new Date(`${day}T00:00:00`) : undefined;
  return (
    <div className="flex flex-col gap-3" data-testid="schedule-dialog">
      <div className="flex gap-2">
        <Popover.Root open={calendarOpen} onOpenChange={setCalendarOpen}>
          <Popover.Trigger className="flex-1 rounded-md border border-zinc-300 px-3 py-2 text-left text-sm dark:border-zinc-700" data-testid="schedule-day">
            {dayButtonLabel(day, new Date(), zone, { t, language: i18n.language })}
          </Popover.Trigger>
          <Popover.Portal>
            <Popover.Content className="z-[70] rounded-md border border-zinc-200 bg-white p-2 shadow-lg dark:border-zinc-700 dark:bg-zinc-900" sideOffset={4}>
              <DayPicker
                mode="single"
                locale={dateLanguage(i18n.language) === "en" ? enUS : ptBR}
                selected={selected}
                disabled={{ before: startOfToday() }}
                startMonth={startOfToday()}
                onSelect={(date) => {
                  setDay(date ? format(date, "yyyy-MM-dd") : null);
                  setCalendarOpen(false);
                }}
              />
            </Popover.Content>
          </Popover.Portal>
        </Popover.Root>
        <select
          aria-label={t("chat_page.composer.schedule_time", "Horário")}
          value={slot}
          onChange={(event) => setSlot(event.currentTarget.value)}
          className="rounded-md border border-zinc-300 px-2 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-900"
        >
          {TIME_SLOTS.map((value) => (
            <option key={value} value={value}>
              {slotLabel(value)}
            </option>
          ))}
        </select>
      </div>
      <p className="text-xs text-zinc-500" data-testid="schedule-zone">{`Fuso horário: ${zone}`}</p>
      {refusal && (
        <p role="alert" className="text-sm text-red-600">
          {refusal}
        </p>
      )}
      <div className="flex justify-end gap-2">
        <button type="button" onClick={() => onOpenChange(false)} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
          Cancelar
        </button>
        <button type="button" disabled={busy} onClick={confirm} className="bg-brand rounded-md px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
          Programar mensagem
        </button>
      </div>
    </div>
  );
}
